#include "state/Ranking.h"

#include <optional>
#include <vector>

#include "cloud/BASE_bkend.h"
#include "cloud/Cloud.h"
#include "engine/Utf8.h"
#include "state/Flush.h"
#include "state/Main.h"
#include "state/MenuState.h"

namespace {

// The ranking order: higher scores first, the earlier record first among equal scores.
CloudQuery thisWeek(const std::string& week, const std::string& key) {
    CloudQuery q(Flush::kRankClass);
    q.equalTo("02week", week);
    q.orderByDescending(key).addAscendingOrder("createDate");
    return q;
}

}  // namespace

std::string Ranking::scoreKey() {
    if (MenuState::mode == 1) return "11col";
    if (MenuState::mode == 2) return "12ver";
    return {};
}

int Ranking::myPoints() {
    if (MenuState::mode == 1) return Main::user_point[0];
    if (MenuState::mode == 2) return Main::user_point[1];
    return 0;
}

void Ranking::dispatch() {
    if (Main::rank[0] == 0)
        Rank_myself();
    else if (Main::rank[3] == 0)
        Rank_people();
    else if (Main::rank_p[4] == 0)
        Rank_myself1();
    else if (Main::rank[4] == 0)
        Rank_myself2();
    else
        Main::limit_r = 0;
}

// Every step builds its query inside the guard: a mode without a score field is a bad field name,
// which drops the step like any service error.

void Ranking::Rank_myself() {
    try {
        const std::string key = scoreKey();
        CloudQuery q = thisWeek(Main::week.value_or(""), key);
        q.greaterThan(key, myPoints());
        Cloud::client().count(q, [](const std::optional<CloudError>& e, long long n) {
            if (e) return;
            Main::rank[0] = static_cast<int>(n + 1);
            Main::limit_r = 1;
        });
    } catch (const CloudError&) {
    }
}

void Ranking::Rank_people() {
    try {
        const std::string key = scoreKey();
        const int skip = Main::rank[0] < 3 ? 0 : Main::rank[0] - 2;
        CloudQuery q = thisWeek(Main::week.value_or(""), key);
        Cloud::client().count(q, [q, key, skip](const std::optional<CloudError>& e, long long n) mutable {
            if (e || n <= 2) {
                Main::rank[3] = -1;
                Main::text4 = kFailed;
                return;
            }
            Main::text4 = "";
            Main::rank[3] = 0;
            try {
                if (skip > 0) q.skip(skip);
                q.limit(3);
                Cloud::client().find(q, [key, skip](const std::optional<CloudError>& e2,
                                                    const std::vector<CloudRecordPtr>& rows) {
                    if (e2) return;
                    std::vector<int> points;
                    for (std::size_t i = 0; i < rows.size() && i < 3; ++i) {
                        auto p = rows[i] ? rows[i]->int32(key) : std::nullopt;
                        if (!p) return;  // a score that is not a whole number fails the step
                        points.push_back(*p);
                    }
                    // Fewer than three records (the player last, or without a record of the week): the
                    // rows keep their rank numbers and the missing ones show no one.
                    for (int r = 1; r <= 3; ++r) {
                        const auto i = static_cast<std::size_t>(r - 1);
                        Main::rank[r] = skip + r;
                        // Another device wrote it: no longer than a name the input takes.
                        Main::rank_n[r] = i < points.size()
                                              ? eng::Utf8::limited(rows[i]->text("03name"), Main::kNameChars)
                                              : std::string();
                        Main::rank_p[r] = i < points.size() ? points[i] : 0;
                    }
                    Main::limit_r = 1;
                });
            } catch (const CloudError&) {
            }
        });
    } catch (const CloudError&) {
    }
}

void Ranking::Rank_myself1() {
    try {
        const std::string key = scoreKey();
        const std::string me = BASE_bkend::user->userName();
        if (me.empty()) return;  // no account yet: like a step without an answer
        CloudQuery q = thisWeek(Main::week1.value_or(""), key);
        q.equalTo("01id", me);
        Cloud::client().find(q, [key](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& rows) {
            if (e) return;
            std::optional<std::int32_t> p;
            if (!rows.empty() && rows.front()) {
                p = rows.front()->int32(key);
                if (!p) return;
            }
            Main::rank_p[4] = -1;
            if (p) {
                Main::rank_p[4] = *p;
                Main::limit_r = 1;
            }
        });
    } catch (const CloudError&) {
    }
}

void Ranking::Rank_myself2() {
    try {
        const std::string key = scoreKey();
        CloudQuery q = thisWeek(Main::week1.value_or(""), key);
        q.greaterThan(key, Main::rank_p[4]);
        Cloud::client().count(q, [](const std::optional<CloudError>& e, long long n) {
            if (e) return;
            Main::rank[4] = static_cast<int>(n + 1);
            Main::limit_r = 0;
        });
    } catch (const CloudError&) {
    }
}
