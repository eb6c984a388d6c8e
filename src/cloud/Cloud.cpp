#include "cloud/Cloud.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cloud/EmbeddedCloud.h"
#include "engine/Fields.h"
#include "engine/Program.h"

int Cloud::fail_count = 0;
int Cloud::fail_code = CloudError::Network;
int Cloud::late_frames = 0;
std::unique_ptr<CloudClient> Cloud::client_;
std::unique_ptr<CloudSettings> Cloud::settings_;
std::string Cloud::dataDir_;
std::unique_ptr<RemoteCloud::Options> Cloud::server_;
int Cloud::rivals_ = EmbeddedCloud::kDefaultRivals;

MOFU_FIELD(Cloud, fail_count);
MOFU_FIELD(Cloud, fail_code);
MOFU_FIELD(Cloud, late_frames);
static const bool cloud_reset_registered = ::eng::Fields::onReset([] { Cloud::reset(); });

const CloudSettings& Cloud::settings() {
    if (!settings_) settings_ = std::make_unique<CloudSettings>(CloudSettings::fromEnvironment());
    return *settings_;
}

void Cloud::setDataDir(const std::string& dir) {
    dataDir_ = dir;
    client_.reset();
}

std::string Cloud::dataDir() {
    if (!dataDir_.empty()) return dataDir_;
    const auto& d = eng::Program::options().dataDir;
    return d.empty() ? eng::Program::defaultDataDir() : d;
}

namespace {
// A service's worker may still be finishing saves when the process ends. It must do so while the
// parts made before it (the frame queue its answers go to) still stand: an exit handler runs before
// the objects made ahead of it are destroyed, the static client itself comes too late.
void resetAtExit() {
    static const bool registered = std::atexit([] { Cloud::reset(); }) == 0;
    (void)registered;
}
}  // namespace

CloudClient& Cloud::client() {
    resetAtExit();
    if (!client_ && server_) client_ = std::make_unique<RemoteCloud>(*server_);
    if (!client_) {
        EmbeddedCloud::Options o;
        o.path = (std::filesystem::path(dataDir()) / settings().fileName).string();
        o.rivals = rivals_;
        o.logNote = true;
        client_ = std::make_unique<EmbeddedCloud>(o);
    }
    return *client_;
}

void Cloud::useServer(const RemoteCloud::Options& server) {
    server_ = server.url.empty() ? nullptr : std::make_unique<RemoteCloud::Options>(server);
    client_.reset();
}

void Cloud::setRivals(int n) { rivals_ = n < 0 ? 0 : n; }
int Cloud::rivals() { return rivals_; }

void Cloud::install(std::unique_ptr<CloudClient> client) {
    resetAtExit();
    client_ = std::move(client);
}

void Cloud::failEvery(int code) {
    fail_count = -1;
    fail_code = code;
}

void Cloud::failNext(int n, int code) {
    fail_count = n < 0 ? 0 : n;
    fail_code = code;
}

void Cloud::answerLate(int frames) { late_frames = frames < 0 ? 0 : frames; }

void Cloud::clearFaults() {
    fail_count = 0;
    fail_code = CloudError::Network;
    late_frames = 0;
}

void Cloud::reset() {
    client_.reset();
    settings_.reset();
    clearFaults();
}
