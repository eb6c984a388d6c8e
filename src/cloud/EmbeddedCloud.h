#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/CloudClient.h"

// The cloud service run inside the program, on its own SQLite file. It behaves like the remote
// service the game was made for: random 10-character object ids, creation and update times, hashed
// passwords, access rights, the full query set. Its storage and password hashing run on a worker
// thread, as a request over the network would, and each answer travels through the frame queue
// (which a headless run settles every frame, so it stays deterministic).
//
// A user name is the device's id and the key to its account (every account has the same password):
// the service gives it back to that account only, and a query by user name finds only one's own.
// Only a signed-in account saves records.
//
// A new file gets `rivals` players of the service's own, with teams and, for every week a ranking
// query asks about, ranking records whose points depend only on the rival and the week.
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
        std::optional<std::uint64_t> seed;      // object ids' generator; default random
        // Where password salts come from (false: no bytes to be had); default the system's source.
        std::function<bool(unsigned char*, std::size_t)> randomBytes;
        int rivals = 0;                         // rivals a new file gets
        bool logNote = false;                   // the recovery note also goes to the device log
    };
    static constexpr int kDefaultRivals = 12;  // what the game's own service gets

    explicit EmbeddedCloud(Options options);
    ~EmbeddedCloud() override;

    void signUp(const CloudUserPtr& user, Done done = {}) override;
    void logIn(const std::string& userName, const std::string& password, Done done = {}) override;
    CloudUserPtr currentUser() const override;
    void logOut() override;
    void save(const CloudRecordPtr& record, Done done = {}) override;
    void find(const CloudQuery& query, FindDone done) override;
    void count(const CloudQuery& query, CountDone done) override;

    // Both wait for the file to be opened.
    const std::string& recoveryNote() const;
    const std::string& path() const;
    // Waits until the worker has done everything asked so far (replies are then in the frame queue).
    void drain();
    // Times the file's log was folded back since it opened (in the worker's idle time, never inside a
    // call's commit).
    int checkpointCount();

    // The operators' tool: writes a record with a chosen id (letters and digits, 1..32), readable by
    // everyone and writable by no account (the version record). `fields` is an object of integers,
    // strings and {"className","objectId"} references. Throws CloudError for anything else.
    void adminPut(const std::string& className, const std::string& objectId, const nlohmann::json& fields);
    // Another device's account with its team uploaded (creatures 1..20) and its games counts; returns
    // its object id. Nobody can sign in as it.
    std::string adminAddPlayer(const std::string& name, const std::array<int, 5>& team, int col, int ver = 0);
    // A ranking record ("yyyy/MM/dd" week) of the account `ownerId`, or when that is empty of the
    // newest player named `name`; returns its object id.
    std::string adminAddRank(const std::string& name, const std::string& week, int col, int ver,
                             const std::string& ownerId = "");
    // A field of a record as stored (integer, string, or null when the record or field is missing).
    nlohmann::json adminField(const std::string& objectId, const std::string& field);
    // Adds `n` more rivals (see above).
    void addRivals(int n);

    // "2024-05-06T07:08:09.010Z"
    static std::string formatTime(std::int64_t ms);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};
