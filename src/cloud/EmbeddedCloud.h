#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/CloudClient.h"

// The cloud service run inside the program, on its own SQLite file. It behaves like the remote
// service the game was made for: random 10-character object ids, creation and update times, hashed
// passwords, access rights, the full query set. Each call does its work against the file at once and
// only its answer travels through the frame queue, so a headless run stays deterministic.
//
// The file is opened as the save is (eng::SqliteFile): one that is not ours (garbage, another schema,
// a trap) is moved aside as "<file>.broken-<date>-<time>" and a fresh one started; one that cannot be
// used for now (read-only, locked, disk failing) is left alone and the service runs in memory for this
// process. recoveryNote() says which.
class EmbeddedCloud : public CloudClient {
public:
    static constexpr int kDefaultHashIterations = 100000;

    struct Options {
        std::string path;  // the SQLite file; ":memory:" for none
        int hashIterations = kDefaultHashIterations;
        std::function<std::int64_t()> clockMs;  // ms since 1970 UTC; default the system clock
        std::optional<std::uint64_t> seed;      // object ids and salts' generator; default random
    };

    explicit EmbeddedCloud(Options options);
    ~EmbeddedCloud() override;

    void signUp(const CloudUserPtr& user, Done done = {}) override;
    void logIn(const std::string& userName, const std::string& password, Done done = {}) override;
    CloudUserPtr currentUser() const override;
    void logOut() override;
    void save(const CloudRecordPtr& record, Done done = {}) override;
    void find(const CloudQuery& query, FindDone done) override;
    void count(const CloudQuery& query, CountDone done) override;

    const std::string& recoveryNote() const;
    const std::string& path() const;

    // The operators' tool: writes a record with a chosen id (letters and digits, 1..32), readable by
    // everyone and writable by no account (the version record). `fields` is an object of integers,
    // strings and {"className","objectId"} references. Throws CloudError for anything else.
    void adminPut(const std::string& className, const std::string& objectId, const nlohmann::json& fields);

    // "2024-05-06T07:08:09.010Z"
    static std::string formatTime(std::int64_t ms);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};
