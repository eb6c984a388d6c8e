#pragma once
#include <string>

#include "cloud/CloudAcl.h"
#include "cloud/CloudRecord.h"
#include "cloud/CloudUser.h"
#include "engine/Component.h"

// The account component: it holds the player's user record, to which every cloud field write of the
// game goes, and the ranking record being created. It lives for the whole process beside BASE and
// works on every 101st frame of its own counter: it logs in with the device's id (signing up a new
// device first), then uploads the launch counter and reads the newest version code once.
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

    // The player state sits above the cloud: it tells the build's version code and takes the newest
    // one the version record gives.
    static int (*buildCode)();
    static void (*newestCode)(int);

    static constexpr int kTick = 100;      // frames counted before a tick
    static constexpr int kMaxAct = 10000;  // the launch counter stops here
    static constexpr const char* kVersionClass = "vrec";

    int limit = 0;  // frame counter of the tick

    void step() override;
    void tick();

    // Prepares the user record (device id, password, rights) and starts a log-in.
    static void ID();
    static void Login();
    // A log-in succeeded: the signed-in record becomes `user`, and the version check is due.
    static void Next();
};
