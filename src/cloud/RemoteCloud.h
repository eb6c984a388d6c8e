#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/CloudClient.h"

// The cloud client of a real server, over its REST API. Requests run one after another on the
// client's own thread (one connection, answers in the order asked), so a frame never waits on the
// network; every answer reaches the game through the frame queue like the embedded service's.
// No answer within the timeout, a refused connection or a reply that is not the service's is a
// Network error. The address must be https, or plain http to this machine's loopback (127.0.0.1,
// ::1, localhost) unless allowPlainHttp says otherwise. What a server answers is read by CloudAnswer.
//
// The service refuses field names that start with a digit; the game's ranking fields do, so this
// client renames them on the way (one table, in the source) and the game keeps its own names.
class RemoteCloud : public CloudClient {
public:
    struct Options {
        std::string url;        // "http://127.0.0.1:1337/parse"
        std::string appId;      // the application id and client key are not secrets: every copy
        std::string clientKey;  // of the game carries them
        std::string masterKey;  // the operator tool only; never logged
        long timeoutMs = 10000;
        // How long closing the game may still spend sending what is queued; offline, every
        // queued save would otherwise wait out its own timeout before the process can end.
        long closeGraceMs = 2000;
        // Plain http to a host other than this machine's loopback; off, every request fails unsent.
        bool allowPlainHttp = false;
    };
    // The default settings with MOFU_SERVER_URL, MOFU_APP_ID and MOFU_CLIENT_KEY applied.
    static Options fromEnvironment();
    static constexpr const char* kDefaultAppId = "mofu";
    static constexpr const char* kDefaultClientKey = "mofu-client";

    explicit RemoteCloud(Options options);
    // Sends what is still queued (the player's last saves) within the close grace, then stops;
    // what is not sent by then fails with a network error, as any save offline does (a save sends
    // the whole record, so the next one carries it).
    ~RemoteCloud() override;

    void signUp(const CloudUserPtr& user, Done done = {}) override;
    void logIn(const std::string& userName, const std::string& password, Done done = {}) override;
    CloudUserPtr currentUser() const override;
    void logOut() override;
    void save(const CloudRecordPtr& record, Done done = {}) override;
    void find(const CloudQuery& query, FindDone done) override;
    void count(const CloudQuery& query, CountDone done) override;

    // The operator tool: calls a server function (needs the master key); blocks until it answers.
    nlohmann::json callFunction(const std::string& name, const nlohmann::json& params);

    // The service's name of one of the game's fields, and back.
    static std::string serviceField(const std::string& className, const std::string& field);
    static std::string gameField(const std::string& className, const std::string& field);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};
