#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/RemoteCloud.h"

// The real server that ctest started for these tests (scripts/server-start in MOFU_TEST_SERVER_DIR),
// and plain REST requests to it for what the game's client would never send.
class TestServer {
public:
    // Why there is no server (node or PostgreSQL could not be installed), or nothing when there is.
    static std::optional<std::string> missing();
    static RemoteCloud::Options options();
    static std::string dir();
    static std::string masterKey();
    // Empties every class, so each test starts on a service of its own.
    static void wipe();

    struct Reply {
        long status = 0;
        nlohmann::json body;
        std::string text;
    };
    // `session`: a session token, "master" for the master key, empty for none.
    static Reply rest(const std::string& method, const std::string& path, const std::string& session = "",
                      const nlohmann::json* body = nullptr);
    // The Monday `weeks` weeks from this one, "yyyy/MM/dd": the server takes only weeks near its clock.
    static std::string monday(int weeks = 0);
    // Signs up over REST; returns {objectId, sessionToken}.
    static std::pair<std::string, std::string> signUp(const std::string& userName,
                                                      const std::string& password = "pw-1234");
};

#define MOFU_NEED_SERVER()                                          \
    do {                                                            \
        if (auto why = TestServer::missing()) GTEST_SKIP() << *why; \
    } while (0)
