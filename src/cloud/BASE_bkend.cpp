#include "cloud/BASE_bkend.h"

#include "engine/Fields.h"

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

// The records are not plain values: a simulated restart gives a fresh unsaved user and no ranking record.
static const bool base_bkend_records_reset = ::eng::Fields::onReset([] {
    BASE_bkend::user = CloudUser::make();
    BASE_bkend::acl = CloudAcl{};
    BASE_bkend::obj.reset();
});
