#pragma once
#include <memory>
#include <string>

#include "cloud/CloudClient.h"
#include "cloud/CloudSettings.h"
#include "cloud/RemoteCloud.h"

// The process's cloud client and its fault settings. By default the client is the embedded service
// on cloud.db in the data folder, opened at first use; with a server chosen, a client of that server.
class Cloud {
public:
    // Fault settings, also reachable from scripts as Cloud.fail_count etc.
    static int fail_count;   // calls that fail: 0 none, N the next N, -1 every call
    static int fail_code;    // the CloudError code they fail with (default Network)
    static int late_frames;  // each answer is held this many frames longer

    static CloudClient& client();
    // Replaces the client (a networked one, or a test's); null goes back to the default.
    static void install(std::unique_ptr<CloudClient> client);
    // Where cloud.db lives; empty (the default) means the program's data folder. Kept by reset().
    static void setDataDir(const std::string& dir);
    static std::string dataDir();
    static const CloudSettings& settings();
    // Talk to this server instead of the embedded service (mofu --server). Kept by reset(), like
    // the data folder: a driver restart is a new process of the same program.
    static void useServer(const RemoteCloud::Options& server);
    static bool usesServer() { return server_ != nullptr; }
    // Rivals a new cloud.db of the embedded service gets (program option --rivals); kept by reset().
    static void setRivals(int n);
    static int rivals();

    static void failEvery(int code = CloudError::Network);
    static void failNext(int n, int code = CloudError::Network);
    static void answerLate(int frames);
    static void clearFaults();

    // Back to process start: client closed (reopened at next use), faults cleared, settings re-read.
    static void reset();

private:
    static std::unique_ptr<CloudClient> client_;
    static std::unique_ptr<CloudSettings> settings_;
    static std::string dataDir_;
    static std::unique_ptr<RemoteCloud::Options> server_;
    static int rivals_;
};
