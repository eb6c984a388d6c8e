#include "engine/Store.h"

#include <sqlite3.h>

#include <climits>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Process.h"
#include "engine/SqliteFile.h"
#include "engine/Utf8.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Layout version kept in PRAGMA user_version; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;

struct Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* version = nullptr;
};

// What a key holds, as last read or written through this connection: a write of the value a key
// already has is skipped (a flush rewrites every key, and most have not changed), and a read of a key
// seen before costs no query.
struct Cached {
    enum class Kind { missing, integer, text, other } kind = Kind::missing;
    int i = 0;
    std::string s;
};

// Folds the write-ahead log back into the file on a thread of its own, so no frame's commit ever
// waits for a checkpoint. Passive: it copies what no reader needs and never blocks the game's writes;
// the next write after a full one starts the log over, cut back to kWalBytes.
class Checkpointer {
public:
    static constexpr int kPages = 256;                 // log pages that call for a checkpoint
    static constexpr int kWalBytes = 512 * 1024;       // the log is cut back to this when it restarts

    // A process that ends without closing the store (a tool, a fuzz run) must not leave the thread
    // waiting on a condition that is being destroyed: that hangs the exit.
    ~Checkpointer() { stop(); }

    void start(const std::string& path) {
        stop();
        path_ = path;
        quit_ = false;
        asked_ = done_ = runs_ = 0;
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(m_);
            quit_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void request() {
        {
            std::lock_guard lock(m_);
            ++asked_;
        }
        cv_.notify_all();
    }
    void waitIdle() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return done_ == asked_ || quit_ || !thread_.joinable(); });
    }
    int runs() {
        std::lock_guard lock(m_);
        return runs_;
    }

private:
    void run() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            // A connection learns the file is in WAL mode on its first read; until then a checkpoint
            // does nothing.
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        } else {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return quit_ || done_ != asked_; });
            if (quit_) break;
            const int target = asked_;
            lock.unlock();
            if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
            done_ = target;
            ++runs_;
            cv_.notify_all();
        }
        lock.unlock();
        if (db) sqlite3_close_v2(db);
    }

    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::string path_;
    int asked_ = 0, done_ = 0, runs_ = 0;
    bool quit_ = false;
};

struct State {
    sqlite3* db = nullptr;
    Statements st;
    int commits = 0;
    std::unordered_map<std::string, Cached> cache;
    bool complete = false;       // the cache holds every key of the file: a key not in it is missing
    long long dataVersion = -1;  // changes when another connection (another copy of the game) commits
    bool checkVersion = true;    // once a frame, before its first use
    Checkpointer checkpointer;
};

State g;
bool gOpen = false;
std::string gNote;

using Verdict = SqliteFile::Verdict;

void finalizeAll(Statements& st) {
    for (sqlite3_stmt** s : {&st.get, &st.set, &st.has, &st.erase, &st.begin, &st.commit, &st.rollback, &st.version}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void closeDb(State& s) {
    finalizeAll(s.st);
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

// Runs one statement, keeping the first text column of the first row in `first` if asked.
int run(sqlite3* db, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool gotFirst = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && !gotFirst && sqlite3_column_count(stmt) > 0) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            *first = t ? reinterpret_cast<const char*>(t) : "";
            gotFirst = true;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Verdict failed(sqlite3* db, int rc, std::string& why) {
    why = sqlite3_errmsg(db);
    return SqliteFile::verdictOf(rc);
}

// Our layout: one table kv(key, value), the value column untyped so integers stay integers and
// strings stay strings (even "123").
Verdict createSchema(sqlite3* db, std::string& why) {
    // One transaction, so a kill here never leaves a table without its version mark.
    const std::string mark = fmt::format("PRAGMA user_version = {}", kSchemaVersion);
    for (const char* sql :
         {"BEGIN", "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", mark.c_str(), "COMMIT"}) {
        if (int rc = run(db, sql); rc != SQLITE_OK) return failed(db, rc, why);
    }
    return Verdict::ok;
}

Verdict checkSchema(sqlite3* db, std::string& why) {
    std::string version;
    int rc = run(db, "PRAGMA user_version", &version);
    if (rc != SQLITE_OK) return failed(db, rc, why);
    if (version != std::to_string(kSchemaVersion)) {
        why = fmt::format("unknown save layout version {}", version);
        return Verdict::broken;
    }
    std::string columns;
    rc = run(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('kv') ORDER BY cid)",
             &columns);
    if (rc != SQLITE_OK) return failed(db, rc, why);
    if (columns != "key,value") {
        why = "the file holds a database that is not a save (no key/value table)";
        return Verdict::broken;
    }
    return Verdict::ok;
}

bool prepareAll(State& s) {
    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } const prepared[] = {
        {&s.st.get, "SELECT value FROM kv WHERE key = ?1"},
        // The table has no triggers, foreign keys or other columns: replacing a row is the cheapest write.
        {&s.st.set, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)"},
        {&s.st.has, "SELECT 1 FROM kv WHERE key = ?1"},
        {&s.st.erase, "DELETE FROM kv"},
        {&s.st.begin, "BEGIN"},
        {&s.st.commit, "COMMIT"},
        {&s.st.rollback, "ROLLBACK"},
        {&s.st.version, "PRAGMA data_version"},
    };
    for (const auto& p : prepared)
        if (sqlite3_prepare_v3(s.db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr) != SQLITE_OK) return false;
    return true;
}

int onWalCommit(void*, sqlite3*, const char*, int pages) {
    if (pages >= Checkpointer::kPages) g.checkpointer.request();
    return SQLITE_OK;
}

// A value column as the store reads it.
Cached decode(sqlite3_stmt* q, int col) {
    Cached c;
    const int type = sqlite3_column_type(q, col);
    const sqlite3_int64 v = type == SQLITE_INTEGER ? sqlite3_column_int64(q, col) : 0;
    if (type == SQLITE_INTEGER && v >= INT_MIN && v <= INT_MAX) {
        c.kind = Cached::Kind::integer;
        c.i = static_cast<int>(v);
    } else if (type == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, col));
        c.kind = Cached::Kind::text;
        // Kept as reads give it: a damaged save's huge value is not held whole.
        if (t) c.s = Utf8::limited(std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(q, col))),
                                   Store::kMaxStringChars);
    } else {
        c.kind = Cached::Kind::other;  // a value no int can hold, a real, a blob: not written by us
    }
    return c;
}

long long dataVersion(State& s) {
    long long v = -2;
    if (sqlite3_step(s.st.version) == SQLITE_ROW) v = sqlite3_column_int64(s.st.version, 0);
    sqlite3_reset(s.st.version);
    return v;
}

// The whole save is read once when the store opens (it is a few hundred small values), so no frame
// pays for a first read, nor for asking after a key a new player does not have yet. A file with more
// keys than the game ever writes is read key by key as before.
constexpr int kKeysReadAtOpen = 2048;

void readAll(State& s) {
    s.cache.clear();
    s.complete = false;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(s.db, "SELECT key, value FROM kv LIMIT ?1", -1, &q, nullptr) != SQLITE_OK) return;
    sqlite3_bind_int(q, 1, kKeysReadAtOpen + 1);
    int rows = 0, rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW && ++rows <= kKeysReadAtOpen) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        if (k) s.cache.emplace(std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(q, 0))), decode(q, 1));
    }
    sqlite3_finalize(q);
    s.complete = rc == SQLITE_DONE && rows <= kKeysReadAtOpen;
    if (!s.complete) s.cache.clear();
    s.dataVersion = dataVersion(s);
}

// What is remembered holds only while nobody else writes the file: checked once a frame.
void forgetIfChanged(State& s) {
    if (!s.checkVersion || !sqlite3_get_autocommit(s.db)) return;
    s.checkVersion = false;
    const long long v = dataVersion(s);
    if (v != s.dataVersion) {
        s.cache.clear();
        s.complete = false;
    }
    s.dataVersion = v;
}

// The key as the file has it, read once.
Cached& lookup(State& s, const std::string& key) {
    forgetIfChanged(s);
    auto it = s.cache.find(key);
    if (it != s.cache.end()) return it->second;
    if (s.complete) return s.cache.emplace(key, Cached{}).first->second;
    Cached c;
    sqlite3_stmt* q = s.st.get;
    sqlite3_bind_text(q, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(q);
    if (rc == SQLITE_ROW) {
        c = decode(q, 0);
    } else if (rc != SQLITE_DONE) {
        Device::log(fmt::format("store: reading \"{}\" failed: {}", key, sqlite3_errmsg(s.db)));
        sqlite3_reset(q);
        sqlite3_clear_bindings(q);
        static Cached unknown;  // not remembered: the next read asks the file again
        unknown = Cached{};
        return unknown;
    }
    sqlite3_reset(q);
    sqlite3_clear_bindings(q);
    return s.cache.emplace(key, std::move(c)).first->second;
}

State& need(const char* what) {
    if (!gOpen) throw std::logic_error(fmt::format("eng::Store::{} called before Store::open()", what));
    return g;
}

void reportStep(const char* what, const std::string& key) {
    Device::log(fmt::format("store: {} \"{}\" failed: {}", what, key, sqlite3_errmsg(g.db)));
}

// Opens this frame's transaction on the first write after a commit.
bool beginIfNeeded(State& s) {
    if (!sqlite3_get_autocommit(s.db)) return true;
    const int rc = sqlite3_step(s.st.begin);
    sqlite3_reset(s.st.begin);
    if (rc != SQLITE_DONE) {
        Device::log(fmt::format("store: cannot begin a transaction: {}", sqlite3_errmsg(s.db)));
        return false;
    }
    return true;
}

bool commitPending(State& s) {
    if (sqlite3_get_autocommit(s.db)) return false;
    const int rc = sqlite3_step(s.st.commit);
    sqlite3_reset(s.st.commit);
    if (rc == SQLITE_DONE) return true;
    Device::log(fmt::format("store: commit failed: {}", sqlite3_errmsg(s.db)));
    // A busy commit leaves the transaction open and is retried next frame; anything else is undone
    // so the next frame starts clean rather than piling onto a failed one.
    if ((rc & 0xff) != SQLITE_BUSY && !sqlite3_get_autocommit(s.db)) {
        sqlite3_step(s.st.rollback);
        sqlite3_reset(s.st.rollback);
        s.cache.clear();  // it held the writes just undone
        s.complete = false;
    }
    return false;
}

}  // namespace

void Store::open(const std::string& dataDir) {
    close();
    gNote.clear();
    g.commits = 0;

    const SqliteFile::Layout layout{createSchema, checkSchema};
    std::error_code ec;
    SqliteFile::makeFolder(dataDir, ec);
    const fs::path file = fs::path(dataDir.empty() ? "." : dataDir) / kFileName;
    SqliteFile::Opened o;
    if (ec) {
        o = SqliteFile::open(":memory:", layout, "store", "");
        o.inMemory = true;
        o.note = fmt::format("store: cannot create the folder {} ({}); this run's progress is kept in memory only",
                             dataDir, ec.message());
    } else {
        o = SqliteFile::open(file.string(), layout, "store", Clock::now().format("yyyyMMdd-HHmmss"));
    }
    g.db = o.db;
    gNote = o.note;
    g.cache.clear();
    g.complete = false;
    g.dataVersion = -1;
    g.checkVersion = true;
    if (!o.inMemory) {
        run(g.db, fmt::format("PRAGMA journal_size_limit = {}", Checkpointer::kWalBytes).c_str());
        sqlite3_wal_hook(g.db, onWalCommit, nullptr);  // in place of SQLite's own checkpoint inside a commit
        g.checkpointer.start(file.string());
    }
    if (!prepareAll(g)) {
        const std::string why = sqlite3_errmsg(g.db);
        closeDb(g);
        throw std::runtime_error("eng::Store: cannot prepare the store's statements: " + why);
    }
    readAll(g);
    if (!gNote.empty()) Device::log(gNote);
    gOpen = true;
}

void Store::close() {
    if (!gOpen) return;
    commitPending(g);
    g.checkpointer.stop();
    g.cache.clear();
    g.complete = false;
    closeDb(g);
    gOpen = false;
}

bool Store::isOpen() { return gOpen; }

std::optional<int> Store::findInt(const std::string& key) {
    const Cached& c = lookup(need("findInt"), key);
    if (c.kind == Cached::Kind::integer) return c.i;
    return std::nullopt;
}

int Store::getInt(const std::string& key) {
    need("getInt");
    return findInt(key).value_or(0);
}

std::string Store::getString(const std::string& key) {
    // What the file holds, made valid text of at most kMaxStringChars characters.
    const Cached& c = lookup(need("getString"), key);
    return c.kind == Cached::Kind::text ? Utf8::limited(c.s, kMaxStringChars) : std::string();
}

bool Store::hasKey(const std::string& key) { return lookup(need("hasKey"), key).kind != Cached::Kind::missing; }

void Store::setInt(const std::string& key, int value) {
    State& s = need("setInt");
    Cached& c = lookup(s, key);
    if (c.kind == Cached::Kind::integer && c.i == value) return;
    if (!beginIfNeeded(s)) return;
    sqlite3_stmt* q = s.st.set;
    sqlite3_bind_text(q, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(q, 2, value);
    if (sqlite3_step(q) != SQLITE_DONE)
        reportStep("writing", key);
    else
        s.cache[key] = Cached{Cached::Kind::integer, value, {}};
    sqlite3_reset(q);
    sqlite3_clear_bindings(q);
}

void Store::setString(const std::string& key, const std::string& value) {
    State& s = need("setString");
    Cached& c = lookup(s, key);
    if (c.kind == Cached::Kind::text && c.s == value) return;
    if (!beginIfNeeded(s)) return;
    sqlite3_stmt* q = s.st.set;
    sqlite3_bind_text(q, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(q, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    if (sqlite3_step(q) != SQLITE_DONE)
        reportStep("writing", key);
    else
        s.cache[key] = Cached{Cached::Kind::text, 0, value};
    sqlite3_reset(q);
    sqlite3_clear_bindings(q);
}

void Store::eraseAll() {
    State& s = need("eraseAll");
    if (!beginIfNeeded(s)) return;
    if (sqlite3_step(s.st.erase) != SQLITE_DONE)
        Device::log(fmt::format("store: erasing the save failed: {}", sqlite3_errmsg(s.db)));
    sqlite3_reset(s.st.erase);
    s.cache.clear();
    s.complete = false;
}

void Store::commitFrame() {
    State& s = need("commitFrame");
    s.checkVersion = true;
    if (commitPending(s)) ++s.commits;
}

bool Store::pending() { return gOpen && g.db && !sqlite3_get_autocommit(g.db); }

int Store::commitCount() { return g.commits; }

void Store::waitForCheckpoints() { g.checkpointer.waitIdle(); }

int Store::checkpointCount() { return g.checkpointer.runs(); }

std::string Store::recoveryNote() { return gNote; }

// A new process finds the store closed; whatever the last frame wrote is committed first.
static const bool store_fresh = Process::onFresh(Process::Stage::Close, [] { Store::close(); });

}  // namespace eng
