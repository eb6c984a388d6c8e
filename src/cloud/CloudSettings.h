#pragma once
#include <string>

// Fixed settings of the cloud account, read once per process.
struct CloudSettings {
    // The password of every account: every installation signs in with it, so it never changes.
    // MOFU_CLOUD_PASSWORD overrides it (test servers). Never logged.
    std::string password = "mofumofu";
    // The embedded service's file, in the data folder beside (not inside) the save store.
    std::string fileName = "cloud.db";

    // The defaults with the environment applied.
    static CloudSettings fromEnvironment();
};
