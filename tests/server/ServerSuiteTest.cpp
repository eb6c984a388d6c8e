// The cloud client's behaviour suite, against the real server started by ctest.
#include <filesystem>
#include <fstream>

#include "TestServer.h"
#include "cloud/CloudClientSuite.h"

namespace {
std::unique_ptr<CloudClient> makeRemote(const std::string& place) {
    // The first device of a test empties the service: every test starts on one of its own.
    const auto marker = std::filesystem::path(place) / "wiped";
    if (!std::filesystem::exists(marker)) {
        TestServer::wipe();
        std::ofstream(marker) << "1";
    }
    return std::make_unique<RemoteCloud>(TestServer::options());
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Server, CloudClientSuite,
                         ::testing::Values(CloudBackendFactory{"Server", makeRemote, true, &TestServer::missing}),
                         CloudClientSuite::paramName);
