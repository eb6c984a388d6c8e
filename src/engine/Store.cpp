#include "engine/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/FrameLog.h"
#include "engine/FrameQueue.h"
#include "engine/Log.h"
#include "engine/Process.h"
#include "engine/SqliteFile.h"
#include "engine/Utf8.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Layout version kept in PRAGMA user_version; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;

constexpr int kCheckpointPages = 256;          // database log pages that call for a checkpoint
constexpr int kWalBytes = 512 * 1024;          // the database log is cut back to this when it restarts

struct Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* fold = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* version = nullptr;
};

// What a key holds, as last read or written: a write of the value a key already has is skipped (a
// flush rewrites every key, and most have not changed), and a read of a key seen before costs no query.
struct Cached {
    enum class Kind { missing, integer, text, other } kind = Kind::missing;
    int i = 0;
    std::string s;
};

using Verdict = SqliteFile::Verdict;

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

// The number of the last frame-log record folded into the file, written in the same transaction as
// the record's writes: a start replays only records numbered after it, so a frame log older than the
// database (its pages never synced) can never take the save back. A file of an earlier build lacks
// the table; it is added at open, and such a file's log is replayed whole as that build did.
constexpr const char* kFoldTable =
    "CREATE TABLE IF NOT EXISTS fold(id INTEGER PRIMARY KEY CHECK (id = 1), seq INTEGER NOT NULL)";

// Our layout: one table kv(key, value), the value column untyped so integers stay integers and
// strings stay strings (even "123"), and the fold mark.
Verdict createSchema(sqlite3* db, std::string& why) {
    // One transaction, so a kill here never leaves a table without its version mark.
    const std::string mark = fmt::format("PRAGMA user_version = {}", kSchemaVersion);
    for (const char* sql : {"BEGIN", "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", kFoldTable,
                            mark.c_str(), "COMMIT"}) {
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
    rc = run(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('kv') ORDER BY cid)", &columns);
    if (rc != SQLITE_OK) return failed(db, rc, why);
    if (columns != "key,value") {
        why = "the file holds a database that is not a save (no key/value table)";
        return Verdict::broken;
    }
    return Verdict::ok;
}

bool prepareAll(sqlite3* db, Statements& st) {
    // A file of an earlier build gets the fold mark (a read-only one cannot: it is never written anyway).
    run(db, kFoldTable);
    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } const prepared[] = {
        {&st.get, "SELECT value FROM kv WHERE key = ?1"},
        // The table has no triggers, foreign keys or other columns: replacing a row is the cheapest write.
        {&st.set, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)"},
        {&st.erase, "DELETE FROM kv"},
        {&st.fold, "INSERT OR REPLACE INTO fold(id, seq) VALUES(1, ?1)"},
        {&st.begin, "BEGIN IMMEDIATE"},
        {&st.commit, "COMMIT"},
        {&st.rollback, "ROLLBACK"},
        {&st.version, "PRAGMA data_version"},
    };
    for (const auto& p : prepared) {
        // A file that cannot take the fold table (read-only) works without the mark.
        if (p.slot == &st.fold) {
            if (sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr) != SQLITE_OK)
                *p.slot = nullptr;
            continue;
        }
        if (sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr) != SQLITE_OK) return false;
    }
    return true;
}

// The fold mark; nothing for a file of an earlier build, which has no table for it.
std::optional<std::uint64_t> foldedOf(sqlite3* db) {
    sqlite3_stmt* q = nullptr;
    std::optional<std::uint64_t> seq;
    if (sqlite3_prepare_v2(db, "SELECT seq FROM fold WHERE id = 1", -1, &q, nullptr) != SQLITE_OK) return seq;
    const int rc = sqlite3_step(q);
    if (rc == SQLITE_ROW)
        seq = static_cast<std::uint64_t>(sqlite3_column_int64(q, 0));
    else if (rc == SQLITE_DONE)
        seq = 0;  // a table with no row yet: nothing folded
    sqlite3_finalize(q);
    return seq;
}

void finalizeAll(Statements& st) {
    for (sqlite3_stmt** s : {&st.get, &st.fold, &st.set, &st.erase, &st.begin, &st.commit, &st.rollback, &st.version}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

int stepOnce(sqlite3_stmt* q) {
    const int rc = sqlite3_step(q);
    sqlite3_reset(q);
    sqlite3_clear_bindings(q);
    return rc;
}

long long dataVersionOf(sqlite3_stmt* version) {
    long long v = -2;
    if (sqlite3_step(version) == SQLITE_ROW) v = sqlite3_column_int64(version, 0);
    sqlite3_reset(version);
    return v;
}

// The database connection, shared by the frame thread (at open, and for the rare read the cache cannot
// answer) and the folding thread; `m` keeps them apart, as the connection has no mutex of its own.
struct Database {
    sqlite3* db = nullptr;
    Statements st;
    std::mutex m;
    bool checkpointWanted = false;

    // One frame's operations into the open transaction; false at the first that fails.
    bool apply(std::string_view payload, std::string& why) {
        bool ok = true;
        FrameLog::forEachOp(payload, [&](const FrameLog::Op& op) {
            if (!ok) return;
            int rc;
            if (op.kind == FrameLog::Op::Kind::erase) {
                rc = stepOnce(st.erase);
            } else {
                sqlite3_bind_text(st.set, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
                if (op.kind == FrameLog::Op::Kind::integer)
                    sqlite3_bind_int(st.set, 2, op.i);
                else
                    sqlite3_bind_text(st.set, 2, op.s.data(), static_cast<int>(op.s.size()), SQLITE_STATIC);
                rc = stepOnce(st.set);
            }
            if (rc != SQLITE_DONE) {
                ok = false;
                why = sqlite3_errmsg(db);
            }
        });
        return ok;
    }

    // Frames in one transaction; on failure nothing of them is in the file. `version`, if asked, gets
    // the data version as the transaction began: no other connection can commit until it ends.
    // `folded`, if given, is the number of the last log record these frames bring in.
    bool applyAll(const std::vector<std::string_view>& payloads, std::string& why, long long* version = nullptr,
                  std::optional<std::uint64_t> folded = std::nullopt) {
        if (stepOnce(st.begin) != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
            return false;
        }
        if (version) *version = dataVersionOf(st.version);
        bool ok = true;
        for (std::string_view p : payloads)
            if (!(ok = apply(p, why))) break;
        if (ok && folded && st.fold) {
            sqlite3_bind_int64(st.fold, 1, static_cast<sqlite3_int64>(*folded));
            if (stepOnce(st.fold) != SQLITE_DONE) {
                ok = false;
                why = sqlite3_errmsg(db);
            }
        }
        if (ok && stepOnce(st.commit) == SQLITE_DONE) return true;
        if (ok) why = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) stepOnce(st.rollback);
        return false;
    }
};

int onWalCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) static_cast<Database*>(self)->checkpointWanted = true;
    return SQLITE_OK;
}

// Folds the logged frames into the database on a thread of its own, in order, each batch one
// transaction made durable before the frame log may start over; runs the database's checkpoints; and
// notices another copy of the game writing the file. A batch that fails stays queued and is tried
// again (it is still in the frame log, so a kill meanwhile loses nothing).
class Folder {
public:
    static constexpr auto kRound = std::chrono::milliseconds(500);

    ~Folder() { stop(); }

    void start(Database* d, std::uint64_t applied) {
        stop();
        d_ = d;
        quit_ = false;
        queue_.clear();
        applied_ = applied;
        asked_ = done_ = runs_ = 0;
        foreign_ = false;
        {
            std::lock_guard lock(d_->m);
            version_ = dataVersionOf(d_->st.version);
        }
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
    bool running() const { return thread_.joinable(); }
    // No wake-up: waking a sleeping thread costs the frame more than the whole commit, and the frame
    // is safe in the log already. The thread comes round on its own.
    void push(std::uint64_t seq, std::string payload) {
        std::lock_guard lock(m_);
        queue_.push_back(FrameLog::Frame{seq, std::move(payload)});
    }
    // Until every frame pushed so far is in the database (or failed this time round) and the
    // checkpoints asked for are done.
    void sync() {
        std::unique_lock lock(m_);
        const int target = ++asked_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return done_ >= target || !thread_.joinable(); });
    }
    std::uint64_t applied() const { return applied_.load(std::memory_order_acquire); }
    bool takeForeign() { return foreign_.exchange(false, std::memory_order_acq_rel); }
    int runs() {
        std::lock_guard lock(m_);
        return runs_;
    }

private:
    void run() {
        std::unique_lock lock(m_);
        for (;;) {
            // Each round folds what was logged since the last and looks for another copy's writes.
            cv_.wait_for(lock, kRound, [this] { return quit_ || done_ != asked_; });
            const bool quit = quit_;
            const int target = asked_;
            std::vector<FrameLog::Frame> batch(std::make_move_iterator(queue_.begin()),
                                               std::make_move_iterator(queue_.end()));
            queue_.clear();
            lock.unlock();
            const bool ok = fold(batch);
            lock.lock();
            if (!ok) {
                // Back in front of anything pushed meanwhile; tried again at the next round.
                queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()),
                              std::make_move_iterator(batch.end()));
            }
            done_ = target;
            cv_.notify_all();
            if (quit) break;
            if (!ok) cv_.wait_for(lock, std::chrono::milliseconds(200), [this] { return quit_; });
        }
    }

    bool fold(const std::vector<FrameLog::Frame>& batch) {
        std::lock_guard db(d_->m);
        // Another connection's commit moves the data version; this one's own do not. One landing just
        // after this one's commit is seen the next time round.
        long long version = -3;
        bool ok = true;
        if (!batch.empty()) {
            std::vector<std::string_view> payloads;
            payloads.reserve(batch.size());
            for (const auto& f : batch) payloads.push_back(f.payload);
            std::string why;
            ok = d_->applyAll(payloads, why, &version, batch.back().seq);
            if (ok) {
                applied_.store(batch.back().seq, std::memory_order_release);
            } else if (!reported_) {
                reported_ = true;
                // Reported from the frame, in order with the rest of what it says.
                FrameQueue::post([line = fmt::format("store: saving to the database failed ({}); trying again", why)] {
                    Log::warning(line);
                });
            }
        }
        if (d_->checkpointWanted) {
            d_->checkpointWanted = false;
            sqlite3_wal_checkpoint_v2(d_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            std::lock_guard lock(m_);
            ++runs_;
        }
        if (version == -3) version = dataVersionOf(d_->st.version);
        if (version != version_) foreign_ = true;
        version_ = version;
        return ok;
    }

    Database* d_ = nullptr;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<FrameLog::Frame> queue_;
    std::atomic<std::uint64_t> applied_{0};
    std::atomic<bool> foreign_{false};
    long long version_ = -1;
    int asked_ = 0, done_ = 0, runs_ = 0;
    bool quit_ = false;
    bool reported_ = false;
};

struct State {
    Database d;
    int commits = 0;
    std::unordered_map<std::string, Cached> cache;
    bool complete = false;  // the cache holds every key of the file: a key not in it is missing
    std::string frame;      // this frame's operations, not committed yet

    // With the frame log (the usual case) the frame thread only appends to it; without one (a save
    // kept in memory, or another copy of the game holding the log) every frame is written to the
    // database at its end, and another copy's writes are looked for once a frame.
    FrameLog log;
    Folder folder;
    std::uint64_t seq = 0;  // the last frame logged; all are in the database once the folder has it
    bool logFailed = false;
    long long dataVersion = -1;
    bool checkVersion = true;
};

State g;
bool gOpen = false;
std::string gNote;

bool logged(const State& s) { return s.log.isOpen(); }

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
        if (t)
            c.s = Utf8::limited(std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(q, col))),
                                Store::kMaxStringChars);
    } else {
        c.kind = Cached::Kind::other;  // a value no int can hold, a real, a blob: not written by us
    }
    return c;
}

// The whole save is read once when the store opens (it is a few hundred small values), so no frame
// pays for a first read, nor for asking after a key a new player does not have yet. A file with more
// keys than the game ever writes is read key by key as before. Caller holds the database.
constexpr int kKeysReadAtOpen = 2048;

// Room for every key the game writes, made once: growing the table rehashes every key, and that
// would land in whichever frame first writes a key past the size.
constexpr std::size_t kKeysExpected = 256;

void readAll(State& s) {
    s.cache.clear();
    s.cache.reserve(kKeysExpected);
    s.complete = false;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(s.d.db, "SELECT key, value FROM kv LIMIT ?1", -1, &q, nullptr) != SQLITE_OK) return;
    sqlite3_bind_int(q, 1, kKeysReadAtOpen + 1);
    int rows = 0, rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW && ++rows <= kKeysReadAtOpen) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        if (k) s.cache.emplace(std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(q, 0))), decode(q, 1));
    }
    sqlite3_finalize(q);
    s.complete = rc == SQLITE_DONE && rows <= kKeysReadAtOpen;
    if (!s.complete) s.cache.clear();
    s.dataVersion = dataVersionOf(s.d.st.version);
}

// A frame's operations as the cache sees them.
void remember(State& s, std::string_view payload) {
    FrameLog::forEachOp(payload, [&](const FrameLog::Op& op) {
        if (op.kind == FrameLog::Op::Kind::erase) {
            s.cache.clear();
            s.complete = true;  // nothing is left but what comes after
        } else if (op.kind == FrameLog::Op::Kind::integer) {
            s.cache[std::string(op.key)] = Cached{Cached::Kind::integer, op.i, {}};
        } else {
            s.cache[std::string(op.key)] = Cached{Cached::Kind::text, 0, std::string(op.s)};
        }
    });
}

// What is remembered holds only while nobody else writes the file. Another copy's writes are read
// in again, with this game's own frames that are not in the file yet laid over them.
void forgetIfChanged(State& s) {
    if (logged(s)) {
        if (!s.folder.takeForeign()) return;
        std::lock_guard lock(s.d.m);
        const std::uint64_t applied = s.folder.applied();
        readAll(s);
        // The log holds every frame since it last started over, the unfolded ones last.
        for (const auto& f : FrameLog::parse(s.log.bytes()))
            if (f.seq > applied) remember(s, f.payload);
        remember(s, s.frame);
        return;
    }
    if (!s.checkVersion || !s.frame.empty()) return;
    s.checkVersion = false;
    std::lock_guard lock(s.d.m);
    const long long v = dataVersionOf(s.d.st.version);
    if (v != s.dataVersion) {
        s.cache.clear();
        s.complete = false;
    }
    s.dataVersion = v;
}

// The key as the store has it, read once.
Cached& lookup(State& s, const std::string& key) {
    forgetIfChanged(s);
    // A key the complete cache does not hold is missing: it is remembered as such in the same probe.
    if (s.complete) return s.cache.try_emplace(key).first->second;
    auto it = s.cache.find(key);
    if (it != s.cache.end()) return it->second;
    // Only a save with more keys than the game writes gets here; its keys not read yet are ones this
    // run has not written, so the file's value is the one.
    std::lock_guard lock(s.d.m);
    Cached c;
    sqlite3_stmt* q = s.d.st.get;
    sqlite3_bind_text(q, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(q);
    if (rc == SQLITE_ROW) {
        c = decode(q, 0);
    } else if (rc != SQLITE_DONE) {
        Log::error(fmt::format("store: reading \"{}\" failed: {}", key, sqlite3_errmsg(s.d.db)));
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

// Writes the frame straight into the database, on this thread.
bool commitDirect(State& s, std::string_view payload) {
    std::lock_guard lock(s.d.m);
    std::string why;
    if (s.d.applyAll({payload}, why)) return true;
    Log::error(fmt::format("store: commit failed: {}", why));
    // The cache held the writes just undone: the next frame reads the file again.
    s.cache.clear();
    s.complete = false;
    return false;
}

bool commitPending(State& s) {
    if (s.frame.empty()) return false;
    std::string payload = std::move(s.frame);
    s.frame.clear();
    if (!logged(s)) return commitDirect(s, payload);
    const auto allFolded = [&s] { return s.folder.applied() == s.seq; };
    // Everything logged is in the database: the next record goes at the start, on a page already written.
    if (allFolded()) s.log.clear();
    const std::uint64_t seq = s.seq + 1;
    bool ok = s.log.append(seq, payload);
    if (!ok) {
        // The log is full of frames not folded in yet (thousands in a moment): fold them now. A frame
        // too large for the log goes into the database itself, after which the log holds nothing.
        s.folder.sync();
        if (allFolded()) {
            s.log.clear();
            ok = s.log.append(seq, payload);
            if (!ok && commitDirect(s, payload)) {
                s.log.clear(true);
                return true;
            }
        }
    }
    if (!ok) {
        // The database refuses the frames (a failing disk): this one is tried again with the next.
        if (!s.logFailed) Log::warning("store: the frame log is full and cannot be folded in; trying again next frame");
        s.logFailed = true;
        s.frame = std::move(payload);
        return false;
    }
    s.logFailed = false;
    s.seq = seq;
    s.folder.push(seq, std::move(payload));
    return true;
}

// Log records are numbered run by run: the high half of a number is the run, bumped at every start,
// so a record of an earlier run left on the disk can never pass for one of this run's.
constexpr std::uint64_t kRunStep = std::uint64_t{1} << 32;

// The frames a run that ended without closing (a kill, a crash, a power cut) left in the log and the
// database does not have yet: only records numbered after the database's fold mark, starting with the
// very next one, are read; older ones (a log whose pages never reached the disk while the database's
// did) are left alone. They are folded into the database in one transaction made durable before the
// log starts over, which also moves the mark on to this run's numbers. What cannot be folded now
// stays in the log and is returned to be laid over what the database holds; s.seq is the number this
// run goes on from. Caller holds the database.
std::vector<FrameLog::Frame> foldLeftovers(State& s, std::optional<std::uint64_t> folded) {
    std::size_t used = 0;
    std::vector<FrameLog::Frame> frames = FrameLog::parse(s.log.bytes(), &used);
    if (folded) {
        // Only the records that follow the database's own last one, and only if that one is among them.
        const auto newer = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.seq > *folded; });
        if (newer == frames.end() || newer->seq != *folded + 1) {
            frames.clear();
        } else {
            frames.erase(frames.begin(), newer);
        }
    }
    std::uint64_t last = folded.value_or(0);
    if (!frames.empty()) last = std::max(last, frames.back().seq);
    std::vector<std::string_view> payloads;
    for (const auto& f : frames) payloads.push_back(f.payload);
    const std::uint64_t run = (last / kRunStep + 1) * kRunStep;
    std::string why;
    if (!s.d.applyAll(payloads, why, nullptr, run)) {
        if (!frames.empty())
            Log::warning(fmt::format("store: the frames of the last run cannot be saved yet: {}", why));
        // This run's frames follow the ones left, numbered on from them.
        s.log.setEnd(frames.empty() ? 0 : used);
        s.seq = last;
        if (frames.empty()) s.log.clear(true);
        return frames;
    }
    s.seq = run;
    s.log.clear(true);
    return {};
}

// What stops a file of the folder from being one of ours, for the message; "" when nothing visible.
std::string whyNotAFile(const fs::path& p) {
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (fs::is_symlink(st)) return " (it is a link; the game uses only files of its own in its folder)";
    if (fs::exists(st) && !fs::is_regular_file(st)) return " (it is not a regular file)";
    return "";
}

}  // namespace

void Store::open(const std::string& dataDir) {
    close();
    gNote.clear();
    g.commits = 0;
    g.seq = 0;
    g.frame.clear();

    const SqliteFile::Layout layout{createSchema, checkSchema};
    std::error_code ec;
    SqliteFile::makeFolder(dataDir, ec);
    const fs::path file = fs::path(dataDir.empty() ? "." : dataDir) / kFileName;
    const fs::path logFile = fs::path(dataDir.empty() ? "." : dataDir) / kLogName;
    const std::string stamp = Clock::now().format("yyyyMMdd-HHmmss");
    SqliteFile::Opened o;
    std::vector<FrameLog::Frame> left;
    if (ec) {
        o = SqliteFile::open(":memory:", layout, "store", "");
        o.inMemory = true;
        o.note = fmt::format("store: cannot create the folder {} ({}); this run's progress is kept in memory only",
                             dataDir, ec.message());
    } else {
        o = SqliteFile::open(file.string(), layout, "store", stamp);
    }
    g.d.db = o.db;
    gNote = o.note;
    g.cache.clear();
    g.complete = false;
    g.dataVersion = -1;
    g.checkVersion = true;
    // Read before prepareAll() adds the table to a file of an earlier build.
    const std::optional<std::uint64_t> folded = foldedOf(g.d.db);
    if (!prepareAll(g.d.db, g.d.st)) {
        const std::string why = sqlite3_errmsg(g.d.db);
        finalizeAll(g.d.st);
        sqlite3_close_v2(g.d.db);
        g.d.db = nullptr;
        throw std::runtime_error("eng::Store: cannot prepare the store's statements: " + why);
    }
    if (!o.inMemory) {
        // The frames of a save that was moved aside belong with it, not in the new one.
        FrameLog::Opened lo = g.log.open(logFile.string());
        if (lo == FrameLog::Opened::owned && o.setAside && !FrameLog::parse(g.log.bytes()).empty()) {
            g.log.close();
            SqliteFile::setAside(logFile.string(), stamp);
            lo = g.log.open(logFile.string());
        }
        if (lo == FrameLog::Opened::busy)
            Log::warning("store: another copy of the game is using this save; this one writes it frame by frame");
        else if (lo == FrameLog::Opened::failed)
            Log::warning(fmt::format("store: cannot open {}{}; the save is written frame by frame", logFile.string(),
                                     whyNotAFile(logFile)));
        std::lock_guard lock(g.d.m);
        run(g.d.db, fmt::format("PRAGMA journal_size_limit = {}", kWalBytes).c_str());
        if (logged(g)) {
            // The log starts over once the database has its frames, so the database's commits wait for
            // the disk; they happen off the frame.
            run(g.d.db, "PRAGMA synchronous = FULL");
            left = foldLeftovers(g, folded);
            sqlite3_wal_hook(g.d.db, onWalCommit, &g.d);  // checkpoints on the folding thread, not in a commit
        }
    }
    {
        std::lock_guard lock(g.d.m);
        readAll(g);
    }
    if (logged(g)) {
        g.folder.start(&g.d, left.empty() ? g.seq : left.front().seq - 1);
        for (auto& f : left) {
            remember(g, f.payload);
            g.folder.push(f.seq, std::move(f.payload));
        }
    }
    if (!gNote.empty()) Log::info(gNote);
    gOpen = true;
}

void Store::close() {
    if (!gOpen) return;
    commitPending(g);
    if (g.folder.running()) {
        g.folder.sync();
        g.folder.stop();
        // All folded in: nothing for the next open to do.
        if (g.folder.applied() == g.seq) g.log.clear(true);
    }
    g.log.close();
    g.cache.clear();
    g.complete = false;
    sqlite3_wal_hook(g.d.db, nullptr, nullptr);
    finalizeAll(g.d.st);
    if (g.d.db) sqlite3_close_v2(g.d.db);
    g.d.db = nullptr;
    g.d.checkpointWanted = false;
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

// A frame's operations go to the folding thread with the commit, so each frame that writes starts a
// new buffer: room for a flush's worth of keys at once rather than growing it step by step.
constexpr std::size_t kFrameBytes = 1024;

void Store::setInt(const std::string& key, int value) {
    State& s = need("setInt");
    Cached& c = lookup(s, key);
    if (c.kind == Cached::Kind::integer && c.i == value) return;
    c = Cached{Cached::Kind::integer, value, {}};
    if (s.frame.empty()) s.frame.reserve(kFrameBytes);
    FrameLog::addInt(s.frame, key, value);
}

void Store::setString(const std::string& key, const std::string& value) {
    State& s = need("setString");
    Cached& c = lookup(s, key);
    if (c.kind == Cached::Kind::text && c.s == value) return;
    c = Cached{Cached::Kind::text, 0, value};
    if (s.frame.empty()) s.frame.reserve(kFrameBytes);
    FrameLog::addString(s.frame, key, value);
}

void Store::eraseAll() {
    State& s = need("eraseAll");
    forgetIfChanged(s);
    s.cache.clear();
    s.complete = true;
    FrameLog::addErase(s.frame);
}

void Store::commitFrame() {
    State& s = need("commitFrame");
    s.checkVersion = true;
    if (commitPending(s)) ++s.commits;
}

bool Store::pending() { return gOpen && !g.frame.empty(); }

int Store::commitCount() { return g.commits; }

void Store::sync() {
    if (gOpen && g.folder.running()) g.folder.sync();
}

int Store::checkpointCount() { return g.folder.runs(); }

std::string Store::recoveryNote() { return gNote; }

// A new process finds the store closed; whatever the last frame wrote is committed first.
static const bool store_fresh = Process::onFresh(Process::Stage::Close, [] { Store::close(); });

}  // namespace eng
