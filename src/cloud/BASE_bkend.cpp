/*
 * Drives the account's cloud traffic from a slow tick. While bkend is true a tick only starts a
 * log-in, through ID() and Login(), whose answers arrive in callbacks that end in Next(). Next()
 * clears bkend, so later ticks upload the launch counter and ask for the version record. The
 * static user, acl and flags carry the state between ticks and callbacks.
 */
#include "cloud/BASE_bkend.h"

#include "cloud/Cloud.h"
#include "cloud/CloudSwitches.h"
#include "engine/Device.h"
#include "engine/Fields.h"
#include "engine/Store.h"

bool BASE_bkend::bkend = true;
MOFU_FIELD(BASE_bkend, bkend);
CloudUserPtr BASE_bkend::user = CloudUser::make();
CloudAcl BASE_bkend::acl;
CloudRecordPtr BASE_bkend::obj;
bool BASE_bkend::act_s = false;
MOFU_FIELD(BASE_bkend, act_s);
int BASE_bkend::act = 0;
MOFU_FIELD(BASE_bkend, act);
bool BASE_bkend::upd = false;
MOFU_FIELD(BASE_bkend, upd);
int (*BASE_bkend::buildCode)() = nullptr;
void (*BASE_bkend::newestCode)(int) = nullptr;

// The records are not plain values: a simulated restart gives a fresh unsaved user and no ranking record.
static const bool base_bkend_records_reset = ::eng::Fields::onReset([] {
    BASE_bkend::user = CloudUser::make();
    BASE_bkend::acl = CloudAcl{};
    BASE_bkend::obj.reset();
});

void BASE_bkend::step() {
    if (CloudSwitches::bkend < 1) return;
    // With kTick at 100, a hundred frames only count and the next one ticks. While the switch is
    // off the counter stands still.
    if (limit < kTick) {
        ++limit;
        return;
    }
    limit = 0;
    tick();
}

void BASE_bkend::tick() {
    if (bkend) {
        ID();
        return;
    }
    if (act_s) {
        try {
            // The cap is written back to act, so 10003 becomes 10000 in the store and in the
            // record alike.
            if (act >= kMaxAct) act = kMaxAct;
            eng::Store::setInt("act", act);
            // Cleared before the save, so a failed upload does not start again on the next tick.
            act_s = false;
            user->set("sta00_act", act);
            user->set("sta00_code", buildCode ? buildCode() : 0);
            Cloud::client().save(user);
        } catch (const CloudError&) {
            // Not uploaded again in this process; the stored count is already written.
        }
    }
    if (upd) {
        // One query for each successful log-in: a failed one is not repeated until Next() sets the
        // flag again.
        upd = false;
        try {
            CloudQuery q(kVersionClass);
            q.equalTo("objectId", CloudSwitches::upddata).include("ver");
            Cloud::client().find(q, [](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& records) {
                if (e) return;
                for (const auto& r : records) {
                    // A missing or non-whole "and" tells nothing.
                    if (!r) continue;
                    if (auto v = r->int32("and"); v && newestCode) newestCode(*v);
                }
            });
        } catch (const CloudError&) {
        }
    }
}

void BASE_bkend::ID() {
    try {
        user->setUserName(eng::Device::uniqueId());
        user->setPassword(Cloud::settings().password);
        acl = CloudAcl{};
        acl.setPublicRead(true);
        acl.setOwnerWrite(true);
        user->setAcl(acl);
    } catch (const CloudError&) {
        return;  // the next tick starts over
    }
    Login();
}

void BASE_bkend::Login() {
    try {
        // Each attempt belongs to the record it was made for; a later ID may have replaced it.
        CloudUserPtr who = user;
        Cloud::client().logIn(who->userName(), Cloud::settings().password, [who](const std::optional<CloudError>& e) {
            if (!e) {
                Next();
                return;
            }
            try {
                // Any log-in error leads here, not just an unknown name. If signing up fails too,
                // bkend is still true and the next tick tries again.
                Cloud::client().signUp(who, [](const std::optional<CloudError>& e2) {
                    // Signing up does not finish the job; a second log-in does, because only a
                    // successful log-in reaches Next().
                    if (!e2) Login();
                });
            } catch (const CloudError&) {
            }
        });
    } catch (const CloudError&) {
    }
}

void BASE_bkend::Next() {
    bkend = false;
    upd = true;
    if (auto signedIn = Cloud::client().currentUser()) user = signedIn;
    // The signed-in record may have just replaced the one ID() prepared, so the rights are applied
    // again.
    user->setAcl(acl);
}
