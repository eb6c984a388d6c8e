#pragma once
#include "cloud/CloudAcl.h"
#include "cloud/CloudRecord.h"
#include "cloud/CloudUser.h"
#include "engine/Component.h"

// The account component: it holds the player's user record, to which every cloud field write of the
// game goes, and the ranking record being created. It lives for the whole process beside BASE; its
// log-in, launch counter and version check come with the account work.
class BASE_bkend : public eng::Component {
public:
    static bool bkend;  // log-in pending: while true every tick starts a log-in attempt
    // The account's user record: a new, unsaved one at process start; the log-in replaces it with the
    // signed-in record.
    static CloudUserPtr user;
    static CloudAcl acl;         // the access rights applied to the user record
    static CloudRecordPtr obj;   // the ranking record being created; none at start
    static bool act_s;           // the launch counter waits to be stored and uploaded
    static int act;              // launch counter
    static bool upd;             // the version check is due

    int limit = 0;  // frame counter of the tick
};
