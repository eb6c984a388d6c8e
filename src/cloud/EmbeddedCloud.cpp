/*
 * Plays the part of a cloud service inside the program, keeping accounts, records, access rights
 * and a ranking in one SQLite database. A player's call takes copies on the caller's thread and
 * queues a job on the CloudWorker; the job runs its SQL through Impl and hands the result to
 * deliverAfter(). The session changes when a sign-up or log-in answer arrives, or at logOut(), so
 * each job works with the user id copied when its call was made. The admin functions block in
 * runSync() instead. Jobs hold a plain pointer to Impl, so the worker has to finish before Impl
 * goes.
 */
#include "cloud/EmbeddedCloud.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <iterator>
#include <random>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <sqlite3.h>
#include <sys/random.h>

#include <cerrno>

#include "cloud/Cloud.h"
#include "cloud/CloudIds.h"
#include "cloud/CloudWorker.h"
#include "engine/Device.h"
#include "engine/FrameQueue.h"
#include "engine/Log.h"
#include "engine/SqliteFile.h"

using json = nlohmann::json;

namespace {

constexpr int kAppId = 0x4D6F4643;  // marks the file as ours
constexpr int kSchemaVersion = 1;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// The constructor clamps its option to this same bound, so an account made here never has a count
// that logIn() refuses.
constexpr int kMaxIterations = 10'000'000;  // a hostile file must not make a log-in hang
// 62 characters, matching the 0 to 61 that newId() draws and the set that plainId() accepts.
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// An account is two rows with the same id: one in users with the salt and hash, which no query
// returns, and one in records with the fields others may read. seq grows with each insert and
// breaks ties in every sorted query. owner may be NULL, as in the records adminPut() creates.
const char* kSchema = R"sql(
CREATE TABLE records(
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  cls TEXT NOT NULL,
  created TEXT NOT NULL,
  updated TEXT NOT NULL,
  owner TEXT,
  acl TEXT NOT NULL,
  data TEXT NOT NULL
);
CREATE INDEX records_by_class ON records(cls, seq);
CREATE TABLE users(
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  salt BLOB NOT NULL,
  hash BLOB NOT NULL,
  iterations INTEGER NOT NULL
);
)sql";

// Accepts 1 to 32 ASCII letters or digits. A user id ends up inside a quoted JSON path (see
// fieldPath), so a quote or backslash in it would change the path; logIn() therefore tests the
// stored id too.
bool plainId(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// A JSON path to a field; names are checked before they get here, so quoting them is enough.
std::string fieldPath(const std::string& name) { return "$.\"" + name + "\""; }

// Any name other than the first two falls through to the updated column, so callers ask
// CloudQuery::builtInColumn() first.
const char* columnOf(const std::string& builtIn) {
    if (builtIn == "objectId") return "id";
    if (builtIn == "createDate") return "created";
    return "updated";
}

// One prepared statement; values are only ever bound, never spliced into the text.
class Stmt {
public:
    // When this throws, the destructor does not run, but SQLite leaves st_ null after a failed
    // prepare, so there is nothing to finalize.
    Stmt(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK) fail();
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Each bind call fills the next placeholder, counting from 1, so values must be bound in the
    // order their question marks stand in the text. SQLITE_TRANSIENT makes SQLite copy the bytes
    // at once, which is what lets callers bind temporaries such as a fresh dump(). There is no
    // reset: a Stmt serves one execution, and loops build a new one each round.
    Stmt& bind(const std::string& s) {
        check(sqlite3_bind_text(st_, ++n_, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& bind(long long v) {
        check(sqlite3_bind_int64(st_, ++n_, v));
        return *this;
    }
    Stmt& bindNull() {
        check(sqlite3_bind_null(st_, ++n_));
        return *this;
    }
    Stmt& bindBlob(const std::vector<unsigned char>& b) {
        check(sqlite3_bind_blob(st_, ++n_, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // Integers are bound as integers and everything else as text, because SQLite does not treat a
    // bound 5 and a bound "5" as equal when it compares them with json_extract().
    Stmt& bind(const CloudValue& v) { return v.isInt() ? bind(v.asInt()) : bind(v.asString()); }

    // True means a row is ready to read, false that the statement has finished; any other result,
    // a broken constraint for example, is thrown.
    bool step() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail();
    }
    void run() {
        while (step()) {
        }
    }
    std::string text(int col) const {
        // The text is fetched before its length, since the fetch may convert the value and change
        // its size. NULL comes back as an empty string, so a caller that must tell the two apart
        // asks isNull().
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string(p, sqlite3_column_bytes(st_, col)) : std::string();
    }
    long long integer(int col) const { return sqlite3_column_int64(st_, col); }
    std::vector<unsigned char> blob(int col) const {
        auto p = static_cast<const unsigned char*>(sqlite3_column_blob(st_, col));
        return p ? std::vector<unsigned char>(p, p + sqlite3_column_bytes(st_, col)) : std::vector<unsigned char>();
    }
    bool isNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail();
    }
    [[noreturn]] void fail() {
        throw CloudError(CloudError::Storage, std::string("service storage: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int n_ = 0;
};

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before sqlite3_free() releases SQLite's buffer; without one, the
        // connection's last error is used.
        std::string m = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        throw CloudError(CloudError::Storage, "service storage: " + m);
    }
}

// Commits when asked, rolls back when left by an exception.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so what a call checks first (a free name, the
    // right to write) still holds when it writes. Transactions do not nest: a second BEGIN on the
    // connection fails, so helpers called inside one, such as newId() and stamp(), open none.
    explicit Transaction(sqlite3* db) : db_(db) { exec(db_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        // The result is ignored because a destructor must not throw. A COMMIT that fails throws
        // before done_ is set, so it ends up here as well.
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        exec(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// The same password, salt and iteration count give the same 32 bytes each time, which is how
// logIn() tests a password without the password being stored. A count below 1 is refused before it
// reaches the library.
std::vector<unsigned char> pbkdf2(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    if (iterations < 1) throw CloudError(CloudError::Storage, "password hashing failed");
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const std::uint8_t*>(password.data()),
                       static_cast<unsigned>(iterations), salt.size(), salt.data(), out.size(), out.data());
    return out;
}

// The system's random source; false when it cannot give the bytes.
bool systemRandom(unsigned char* out, std::size_t n) {
    while (n > 0) {
        // getrandom() may be interrupted or give fewer bytes than asked. If 16 are wanted and 10
        // arrive, out moves on by 10 and the next round asks for the other 6.
        ssize_t got = ::getrandom(out, n, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Whatever a library throws inside a guarded call (a JSON writer, the allocator) reaches the game as
// a failed call it already handles, never as an exception it does not expect.
CloudError asCloudError(const std::exception& e) {
    return CloudError(CloudError::Storage, std::string("service: ") + e.what());
}

// Runs one call's work on the worker; whatever it throws comes back as the call's error, a library's
// exception as a CloudError like any other.
std::optional<CloudError> guarded(const std::function<void()>& work) {
    // CloudError is caught first so that its kind (name taken, no access, not found) reaches the
    // caller; the second handler turns everything into a storage error.
    try {
        work();
    } catch (const CloudError& e) {
        return e;
    } catch (const std::exception& e) {
        return asCloudError(e);
    }
    return std::nullopt;
}

// Parsing with exceptions off gives a discarded value for broken text. That is not an object, so
// damaged data reads as a record without fields instead of failing the call.
json parseObject(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    return j.is_object() ? j : json::object();
}

}  // namespace

struct EmbeddedCloud::Impl {
    struct Session {
        CloudUserPtr user;
        std::string userId;
    };

    sqlite3* db = nullptr;
    std::string path, note;
    // The write-ahead log is folded back into the file in the worker's idle time, never inside the
    // commit of a call the game waits for, and cut back to kLogBytes when it starts over.
    static constexpr int kCheckpointPages = 256;
    static constexpr int kLogBytes = 512 * 1024;
    // Set by onWalCommit() and cleared by checkpointIfDue(). Both run on the worker, one inside a
    // commit and the other between jobs, so it needs no lock.
    bool checkpointDue = false;
    int checkpoints = 0;
    bool fresh = false;  // nothing was ever stored in the file: it gets the rivals
    int newFileRivals = 0;
    bool logNote = false;
    int iterations = kDefaultHashIterations;
    std::function<bool(unsigned char*, std::size_t)> randomBytes;  // empty: the system's
    std::function<std::int64_t()> clock;
    std::mt19937_64 rng;
    std::int64_t lastMs = 0;
    // Shared with answers still in the queue, which apply the log-in when they arrive.
    std::shared_ptr<Session> session = std::make_shared<Session>();
    // Everything above except `session` is the worker's alone once it runs.
    std::unique_ptr<CloudWorker> worker;

    // This body runs before the members are destroyed, so the worker must already be gone:
    // ~EmbeddedCloud resets it first. Otherwise jobs still queued would run on a closed
    // connection.
    ~Impl() {
        if (db) sqlite3_close(db);
    }

    std::int64_t nowMs() const {
        return clock ? clock()
                     : std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    }

    static eng::SqliteFile::Verdict storageVerdict(sqlite3* db, const CloudError& e, std::string& why) {
        why = e.what();
        const auto v = eng::SqliteFile::verdictOf(sqlite3_extended_errcode(db));
        // An exception has been caught by now, so an error code that reads as ok must not pass for
        // success; it counts as broken.
        return v == eng::SqliteFile::Verdict::ok ? eng::SqliteFile::Verdict::broken : v;
    }

    // Tables and both marks are written in one transaction, so an interrupted creation leaves
    // neither half a layout nor a marked file without its tables.
    static eng::SqliteFile::Verdict createLayout(sqlite3* db, std::string& why) {
        try {
            Transaction tx(db);
            exec(db, kSchema);
            exec(db, fmt::format("PRAGMA application_id={}; PRAGMA user_version={}", kAppId, kSchemaVersion).c_str());
            tx.commit();
        } catch (const CloudError& e) {
            return storageVerdict(db, e, why);
        }
        return eng::SqliteFile::Verdict::ok;
    }

    static eng::SqliteFile::Verdict checkLayout(sqlite3* db, std::string& why) {
        try {
            Stmt a(db, "PRAGMA application_id");
            a.step();
            Stmt v(db, "PRAGMA user_version");
            v.step();
            if (a.integer(0) != kAppId || v.integer(0) != kSchemaVersion) {
                why = "not a cloud file of this game";
                return eng::SqliteFile::Verdict::broken;
            }
            // Preparing is the whole test: SQLite refuses the statement when a table or column is
            // missing, and no row needs to be read.
            Stmt p1(db, "SELECT seq,id,cls,created,updated,owner,acl,data FROM records LIMIT 0");
            Stmt p2(db, "SELECT id,name,salt,hash,iterations FROM users LIMIT 0");
        } catch (const CloudError& e) {
            return storageVerdict(db, e, why);
        }
        return eng::SqliteFile::Verdict::ok;
    }

    void open(const std::string& file) {
        // A clock before the epoch counts as 0, so the file stamp keeps its fixed width of eight
        // digits, a dash and six digits.
        std::time_t secs = static_cast<std::time_t>(std::max<std::int64_t>(nowMs(), 0) / 1000);
        std::tm tm{};
        gmtime_r(&secs, &tm);
        const std::string when = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1,
                                             tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        auto o = eng::SqliteFile::open(file, {createLayout, checkLayout}, "cloud", when);
        db = o.db;
        note = o.note;
        // An in-memory database keeps no write-ahead log, so there is nothing to limit or to
        // watch.
        if (!o.inMemory) {
            sqlite3_exec(db, fmt::format("PRAGMA journal_size_limit = {}", kLogBytes).c_str(), nullptr, nullptr, nullptr);
            // In place of SQLite's own checkpoint inside a commit.
            sqlite3_wal_hook(db, onWalCommit, this);
        }
    }

    // SQLite calls this after a commit with the number of pages now in the log: 255 leaves the
    // flag alone, 256 sets it. It only takes note, so the commit itself stays short, and returning
    // SQLITE_OK leaves the commit's result as it was.
    static int onWalCommit(void* self, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) static_cast<Impl*>(self)->checkpointDue = true;
        return SQLITE_OK;
    }

    // The worker's idle work.
    void checkpointIfDue() {
        if (!checkpointDue || !db) return;
        checkpointDue = false;
        // Passive: copies what no reader still needs and never waits for another connection.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // Counts attempts: the result of the checkpoint is not looked at, and pages that a reader
        // held back wait for a later one.
        ++checkpoints;
    }

    std::string stamp() {
        std::int64_t now = nowMs();
        // Never twice the same time, so orders by date are total within a run.
        if (now <= lastMs) now = lastMs + 1;
        // With lastMs at 5000, a clock that still says 5000 or was set back to 4000 gives 5001,
        // and the next call gives 5002. lastMs starts from 0 in each run, so the rule does not
        // reach back to an earlier one.
        lastMs = now;
        return formatTime(now);
    }

    // Draws ten characters and tries again while a record already has that id. The lookup covers
    // records of every class, because id is unique over the whole table. Callers that insert do so
    // in the same transaction, so nobody can take the id in between.
    std::string newId() {
        std::uniform_int_distribution<int> pick(0, 61);
        for (;;) {
            std::string id(10, ' ');
            for (char& c : id) c = kAlphabet[pick(rng)];
            Stmt s(db, "SELECT 1 FROM records WHERE id = ?");
            s.bind(id);
            if (!s.step()) return id;
        }
    }

    // signUp() calls this inside its transaction, so when no random bytes can be had the throw
    // rolls the account back. The bytes never come from rng, which a seed can make repeatable.
    std::vector<unsigned char> newSalt() {
        std::vector<unsigned char> salt(kSaltBytes);
        // A predictable salt would weaken every hash made with it: no account is made without a good one.
        if (!(randomBytes ? randomBytes(salt.data(), salt.size()) : systemRandom(salt.data(), salt.size())))
            throw CloudError(CloudError::Storage, "no secure random bytes for a password salt");
        return salt;
    }

    // The read-rights test of every query, for the signed-in user `uid` ("" for nobody).
    static constexpr const char* kReadable =
        "(json_extract(acl,'$.\"*\".read') IS 1 OR (? <> '' AND (json_extract(acl, ?) IS 1 OR "
        "(owner IS ? AND json_extract(acl,'$.\"@owner\".read') IS 1))))";
    // Fills the three placeholders of kReadable: the user id, the path to that user's read right,
    // and the id again to compare with the owner. For user abc the path is $."abc".read. With
    // nobody signed in the first test already fails, but the path must still be well formed.
    // where() pushes the same three values in the same order.
    static void bindReadable(Stmt& s, const std::string& uid) {
        s.bind(uid).bind(uid.empty() ? std::string("$.\"*\".read") : fieldPath(uid) + ".read").bind(uid);
    }

    // `uid` is the account asking. Every account signs in with the same password, so a user name (the
    // device id) is the key to its account: it goes back to that account only.
    CloudRecordPtr fromRow(const Stmt& s, const std::string& uid) {
        // The column numbers follow kColumns (1 id, 2 class, 3 and 4 the times, 7 the data), so a
        // statement passed in here must select exactly that list.
        std::string cls = s.text(2);
        json data = parseObject(s.text(7));
        CloudRecordPtr rec;
        if (cls == CloudUser::kClassName) {
            auto u = CloudUser::make();
            if (!uid.empty() && s.text(1) == uid && data.contains("userName") && data["userName"].is_string())
                u->loadUserName(data["userName"]);
            rec = u;
        } else if (CloudRecord::validClassName(cls)) {
            rec = CloudRecord::make(cls);
        } else {
            return nullptr;
        }
        // Names are checked again on the way out, since the file may hold fields that the record
        // class does not allow. Those, and values with no CloudValue form, are left out without
        // failing the record.
        for (const auto& [k, v] : data.items()) {
            if (k == "userName" || !CloudRecord::validFieldName(k) || CloudRecord::reservedField(k)) continue;
            CloudValue cv = CloudValue::fromJson(v);
            if (!cv.isNone()) rec->loadField(k, std::move(cv));
        }
        rec->applySaved(s.text(1), s.text(3), s.text(4));
        return rec;
    }

    static constexpr const char* kColumns = "SELECT seq,id,cls,created,updated,owner,acl,data FROM records ";

    // Fetches one record under the same read rights as a query. Gives null when the id is unknown,
    // belongs to another class or is not readable by uid, without saying which.
    CloudRecordPtr loadReadable(const std::string& cls, const std::string& id, const std::string& uid) {
        Stmt s(db, std::string(kColumns) + "WHERE id = ? AND cls = ? AND json_valid(data) AND json_valid(acl) AND " +
                       kReadable);
        s.bind(id).bind(cls);
        bindReadable(s, uid);
        return s.step() ? fromRow(s, uid) : nullptr;
    }

    // WHERE clause of a query and the values it binds, in order.
    std::string where(const CloudQuery& q, const std::string& uid, std::vector<CloudValue>& binds) const {
        // Each piece of text with a question mark must push its value at the same moment; find()
        // adds the values for sorting and paging after these.
        std::string sql = "WHERE cls = ? AND json_valid(data) AND json_valid(acl) AND ";
        sql += kReadable;
        binds.emplace_back(q.className());
        binds.emplace_back(uid);
        binds.emplace_back(uid.empty() ? std::string("$.\"*\".read") : fieldPath(uid) + ".read");
        binds.emplace_back(uid);
        for (const auto& c : q.conditions()) {
            if (c.field == "userName" && q.className() == CloudUser::kClassName) {
                // Asking by user name finds only one's own account: no probing for other devices.
                sql += " AND id IS ?";
                // The loop goes on to compare the name as well: asking for another device's name
                // finds nothing, instead of giving back one's own account.
                binds.emplace_back(uid);
            }
            // NotEqual gets "=" here on purpose: for a data field the whole test is negated below,
            // and for a built-in column IS NOT takes its place.
            const char* op = c.op == CloudQuery::Op::Greater          ? ">"
                             : c.op == CloudQuery::Op::GreaterOrEqual ? ">="
                                                                      : "=";
            if (CloudQuery::builtInColumn(c.field)) {
                sql += fmt::format(" AND ({} {} ?)", columnOf(c.field), c.op == CloudQuery::Op::NotEqual ? "IS NOT" : op);
                binds.push_back(c.value);
                continue;
            }
            // Kinds never mix: 5 and "5" are different values, and a string is never above a number.
            std::string test = fmt::format("(json_type(data, ?) IS ? AND json_extract(data, ?) {} ?)", op);
            sql += c.op == CloudQuery::Op::NotEqual ? " AND NOT " + test : " AND " + test;
            binds.emplace_back(fieldPath(c.field));
            binds.emplace_back(std::string(c.value.isInt() ? "integer" : "text"));
            binds.emplace_back(fieldPath(c.field));
            // Stored records hold the one-way form of this field, so the value asked for goes
            // through the same conversion, or a search by the plain id would match nothing.
            binds.push_back(c.field == kRankOwnerField ? rankKeyOf(c.value) : c.value);
        }
        return sql;
    }

    std::vector<CloudRecordPtr> find(const CloudQuery& q, const std::string& uid) {
        // Must come before the SELECT, so that the rivals' records of that week exist when the
        // ranking is read; count() does the same.
        rivalWeek(q);
        std::vector<CloudValue> binds;
        std::string sql = kColumns + where(q, uid, binds) + " ORDER BY ";
        for (const auto& o : q.orders()) {
            if (CloudQuery::builtInColumn(o.field)) {
                sql += columnOf(o.field);
            } else {
                sql += "json_extract(data, ?)";
                binds.emplace_back(fieldPath(o.field));
            }
            sql += o.descending ? " DESC, " : " ASC, ";
        }
        // seq makes the order complete: records with equal sort values keep one fixed sequence, so
        // pages read with skip and limit neither repeat nor lose a row while the data stays the
        // same.
        sql += "seq ASC LIMIT ? OFFSET ?";
        binds.emplace_back(q.limitCount());
        binds.emplace_back(q.skipCount());
        Stmt s(db, sql);
        for (const auto& b : binds) s.bind(b);
        std::vector<CloudRecordPtr> out;
        while (s.step())
            if (auto r = fromRow(s, uid)) out.push_back(std::move(r));
        // Pointer fields named by the query get their target record attached, one level deep and
        // under the reader's own rights. If the target cannot be read, the pointer stays with a
        // null record. Each pointer costs one more lookup.
        for (const auto& field : q.includes()) {
            for (auto& r : out) {
                const CloudValue& v = r->get(field);
                if (!v.isPointer()) continue;
                // Taken as a copy, because loadField() below replaces the value that v refers to.
                CloudValue::Pointer p = v.asPointer();
                p.record = loadReadable(p.className, p.objectId, uid);
                r->loadField(field, CloudValue(std::move(p)));
            }
        }
        return out;
    }

    // Counts every match: the query's order, limit and skip play no part.
    long long count(const CloudQuery& q, const std::string& uid) {
        rivalWeek(q);
        std::vector<CloudValue> binds;
        Stmt s(db, "SELECT count(*) FROM records " + where(q, uid, binds));
        for (const auto& b : binds) s.bind(b);
        s.step();
        return s.integer(0);
    }

    // --- Rivals: players of the service's own, so a single device has opponents and a ranking.
    // They have no password, so nobody signs in as them; their ranking records of a week are made the
    // first time a query asks about that week, with points that depend only on the rival and the week.

    void rivalTables() {
        // rivals numbers the players, and rival_weeks remembers for which weeks their ranking
        // records were already made. IF NOT EXISTS lets each start and each addRivals() call this
        // again.
        exec(db,
             "CREATE TABLE IF NOT EXISTS rivals(idx INTEGER PRIMARY KEY, id TEXT NOT NULL, name TEXT NOT NULL);"
             "CREATE TABLE IF NOT EXISTS rival_weeks(week TEXT PRIMARY KEY);");
    }

    // Folds the text into h byte by byte, so the order of the characters counts. Overflow of the
    // unsigned product simply wraps, and the unsigned char keeps bytes above 127 from being
    // sign-extended. Equal input gives equal output in every run, which the rivals' points rely
    // on.
    static std::uint64_t mix(std::uint64_t h, const std::string& text) {
        for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ULL;
        return h;
    }

    // The twelve names are used in turn, and later rounds add a number: index 0 is the first name
    // alone, index 12 the first name with 2, index 25 the second name with 3.
    static std::string rivalName(int idx) {
        static const char* const kNames[] = {"たま",   "みけ",   "くろすけ", "しろ",     "もも", "こむぎ",
                                             "きなこ", "あずき", "ぽんた",   "ちゃちゃ", "そら", "はなこ"};
        constexpr int n = static_cast<int>(std::size(kNames));
        std::string name = kNames[idx % n];
        if (idx >= n) name += std::to_string(idx / n + 1);
        return name;
    }

    // Points of rival `idx` in week `week`: collect points and versus points.
    static std::pair<int, int> rivalPoints(int idx, const std::string& week) {
        std::uint64_t h = mix(0xCBF29CE484222325ULL ^ static_cast<std::uint64_t>(idx + 1) * 0x9E3779B97F4A7C15ULL, week);
        // Brings high bits down into the low ones that the remainder below draws from.
        h ^= h >> 29;
        // Stronger rivals further down the list, each week a little different.
        int col = 200 + idx * 150 + static_cast<int>(h % 900);
        // Versus points move in steps of 5. Rival 0 gets 200 to 1099 collect points and 0 to 195
        // versus points; rival 4 gets 800 to 1699 and 40 to 235. The ranges overlap, so the
        // ranking can change from week to week.
        int ver = static_cast<int>((h >> 20) % 40) * 5 + idx * 10;
        return {col, ver};
    }

    void addRivals(int n) {
        if (n <= 0) return;
        rivalTables();
        Transaction tx(db);
        // Numbering goes on after the highest index: with rivals 0 to 2 present, adding two makes
        // 3 and 4. In an empty table max() is NULL, and coalesce turns that into 0.
        Stmt c(db, "SELECT coalesce(max(idx) + 1, 0) FROM rivals");
        c.step();
        const int first = static_cast<int>(c.integer(0));
        CloudAcl acl;
        acl.setPublicRead(true);
        for (int idx = first; idx < first + n; ++idx) {
            std::string id = newId(), when = stamp();
            json data = json::object();
            data["userName"] = "rival-" + std::to_string(idx + 1);
            data["sta01_name"] = rivalName(idx);
            std::uint64_t h = mix(0x84222325ULL + static_cast<std::uint64_t>(idx), "team");
            std::set<int> used;
            for (int k = 1; k <= 5; ++k) {
                // Picks five different creatures from 1 to 20. A number already taken moves on to
                // the next free one, wrapping around: a second 20 becomes 20 % 20 + 1 = 1. With at
                // most four taken, the search ends quickly.
                int id5 = static_cast<int>(h % 20) + 1;
                while (used.count(id5)) id5 = id5 % 20 + 1;
                used.insert(id5);
                h = h / 20 + 0x9E37ULL * static_cast<std::uint64_t>(k);
                data["sta8_" + std::to_string(k)] = id5;
            }
            // Gives 5 to 124 here and 0 to 39 below. Rival 4 gets 5 + 148 % 120 = 33 and 52 % 40 =
            // 12.
            data["sta02_col"] = 5 + (idx * 37) % 120;
            data["sta02_ver"] = (idx * 13) % 40;
            Stmt rec(db, "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,?,?,?)");
            rec.bind(id).bind(std::string(CloudUser::kClassName)).bind(when).bind(when).bind(id).bind(acl.toJson().dump());
            rec.bind(data.dump());
            rec.run();
            Stmt r(db, "INSERT INTO rivals(idx,id,name) VALUES(?,?,?)");
            r.bind(static_cast<long long>(idx)).bind(id).bind(rivalName(idx));
            r.run();
        }
        // Weeks already asked about get the new rivals' records too, at the next question.
        exec(db, "DELETE FROM rival_weeks");
        tx.commit();
    }

    // Checks the shape only, four digits, two and two with slashes between; a month 13 would pass.
    // The text is used as a key and never converted to a date.
    static bool weekName(const std::string& w) {
        if (w.size() != 10 || w[4] != '/' || w[7] != '/') return false;
        for (std::size_t i = 0; i < w.size(); ++i)
            if (i != 4 && i != 7 && (w[i] < '0' || w[i] > '9')) return false;
        return true;
    }

    // The rivals' ranking records of the week a ranking query names, made once.
    void rivalWeek(const CloudQuery& q) {
        if (q.className() != "rank00") return;
        for (const auto& c : q.conditions()) {
            // Only an exact match on a week counts. The first such condition decides, and a range
            // over weeks creates nothing.
            if (c.field != "02week" || c.op != CloudQuery::Op::Equal || !c.value.isString()) continue;
            const std::string& week = c.value.asString();
            if (!weekName(week)) return;
            try {
                // Two cheap lookups come before the transaction, so a week already made, or a file
                // without rivals, costs a query no write lock.
                Stmt any(db, "SELECT 1 FROM rivals LIMIT 1");
                if (!any.step()) return;
                Stmt seen(db, "SELECT 1 FROM rival_weeks WHERE week = ?");
                seen.bind(week);
                if (seen.step()) return;
                Transaction tx(db);
                CloudAcl acl;
                acl.setPublicRead(true);
                Stmt rs(
                    db,
                    "SELECT idx, id, name FROM rivals r WHERE NOT EXISTS (SELECT 1 FROM records WHERE cls = 'rank00' "
                    "AND owner = r.id AND json_extract(data, '$.\"02week\"') = ?) ORDER BY idx");
                // Rivals who already have a record for this week are passed over, so adding rivals
                // later fills in the new ones and leaves the others' records as they are.
                rs.bind(week);
                while (rs.step()) {
                    const int idx = static_cast<int>(rs.integer(0));
                    const std::string rid = rs.text(1);
                    auto [col, ver] = rivalPoints(idx, week);
                    json data = {{"01id", rid}, {"02week", week}, {"03name", rs.text(2)}, {"11col", col}, {"12ver", ver}};
                    std::string id = newId(), when = stamp();
                    Stmt ins(db, "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,?,?,?)");
                    ins.bind(id).bind(std::string("rank00")).bind(when).bind(when).bind(rid).bind(acl.toJson().dump());
                    ins.bind(data.dump());
                    ins.run();
                }
                // Marked in the same transaction as the records: if an insert fails, the week
                // stays unmarked and the next query tries again.
                Stmt mark(db, "INSERT OR IGNORE INTO rival_weeks(week) VALUES(?)");
                mark.bind(week);
                mark.run();
                tx.commit();
            } catch (const CloudError&) {
                // Without a rivals table (an older file) or storage trouble: the ranking has its players only.
            }
            return;
        }
    }

    // A ranking record's "01id" is kept only in its one-way form (see CloudIds).
    // On the worker: the one-way form is a digest, and building JSON is no work for a frame.
    static json fieldsJson(const std::map<std::string, CloudValue>& fields) {
        json j = json::object();
        // The conversion goes by field name alone, whatever the class, just as where() does for
        // conditions, so the two always agree.
        for (const auto& [k, v] : fields) j[k] = k == kRankOwnerField ? rankKeyOf(v).toJson() : v.toJson();
        return j;
    }
    static constexpr const char* kRankOwnerField = "01id";
    // A value that is already a rank key passes unchanged, so a ranking record that was read and
    // is saved again is not digested twice. Values that are not strings pass too.
    static CloudValue rankKeyOf(const CloudValue& v) {
        if (!v.isString() || CloudIds::isRankKey(v.asString())) return v;
        return CloudValue(CloudIds::rankKey(v.asString()));
    }
};

EmbeddedCloud::EmbeddedCloud(Options options) : impl_(std::make_shared<Impl>()) {
    impl_->path = options.path.empty() ? ":memory:" : options.path;
    impl_->iterations = std::clamp(options.hashIterations, 1, kMaxIterations);
    impl_->clock = std::move(options.clockMs);
    impl_->randomBytes = std::move(options.randomBytes);
    // random_device gives 32 bits at a time, so two draws fill the upper and lower half of the
    // seed. A seed from the options makes the record ids repeatable.
    impl_->rng.seed(options.seed ? *options.seed
                                 : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
    impl_->newFileRivals = std::max(0, options.rivals);
    impl_->logNote = options.logNote;
    // Started only after the fields above are set, because from here on they belong to the
    // worker's thread.
    impl_->worker = std::make_unique<CloudWorker>();
    impl_->worker->setIdle([m = impl_.get()] { m->checkpointIfDue(); });
    // Even opening may take a while (a new file, a damaged one to set aside): not on the caller's time.
    Impl* m = impl_.get();
    impl_->worker->submit(
        [m] {
            m->open(m->path);
            try {
                // A file that never held a record nor our rivals table is a new one.
                Stmt t(m->db,
                       "SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'rivals'), (SELECT count(*) FROM "
                       "records)");
                t.step();
                // Has to be read before rivalTables() creates the table, or no file would ever
                // count as new. A file with players' records but no rivals table is not fresh
                // either and gets no rivals.
                m->fresh = t.integer(0) == 0 && t.integer(1) == 0;
                m->rivalTables();
                if (m->fresh) m->addRivals(m->newFileRivals);
            } catch (const CloudError& e) {
                m->note += std::string(m->note.empty() ? "" : "; ") + "cloud: no rivals (" + e.what() + ")";
            }
            // The text is copied into the closure, so the log line does not reach into Impl from
            // another thread.
            if (m->logNote && !m->note.empty()) eng::FrameQueue::post([note = m->note] { eng::Log::info(note); });
        },
        false);
}

// Ending the worker runs what is queued and joins its thread; only then may Impl close the
// database. Answers still in the frame queue keep the session alive through their own shared
// pointer.
EmbeddedCloud::~EmbeddedCloud() {
    // Saves still queued reach the file before it closes.
    impl_->worker.reset();
}

// Waits for the opening job, which is the one place that writes the note, so the returned
// reference no longer changes after that.
const std::string& EmbeddedCloud::recoveryNote() const {
    impl_->worker->wait();
    return impl_->note;
}
// Set before the worker starts and not changed later, so it needs no waiting.
const std::string& EmbeddedCloud::path() const { return impl_->path; }

void EmbeddedCloud::drain() { impl_->worker->wait(); }

// Read on the worker, after the jobs queued earlier. Their idle work may still be due at that
// point; calling drain() first brings it into the count.
int EmbeddedCloud::checkpointCount() {
    int n = 0;
    impl_->worker->runSync([&] { n = impl_->checkpoints; });
    return n;
}

// Every part has a fixed width, so comparing two of these texts also compares their times, which
// the date conditions and orders in SQL depend on. 1500 ms ends in 01.500Z; a negative time counts
// as 0.
std::string EmbeddedCloud::formatTime(std::int64_t ms) {
    if (ms < 0) ms = 0;
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
}

// Every call below checks what it can on the caller's thread, takes a copy of what it sends (as a
// request over the network would), and leaves the storage and the hashing to the worker, which posts
// the answer to the frame queue.

void EmbeddedCloud::signUp(const CloudUserPtr& user, Done done) {
    // Missing input is thrown at the caller straight away; whatever goes wrong later arrives
    // through done.
    if (!user) throw CloudError(CloudError::BadValue, "sign-up needs a user record");
    if (user->userName().empty()) throw CloudError(CloudError::BadValue, "sign-up needs a user name");
    if (user->password().empty()) throw CloudError(CloudError::BadValue, "sign-up needs a password");
    // Read here, on the caller's thread, and carried along as a copy, so the job never touches the
    // shared setting.
    const int late = Cloud::late_frames;
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] {
            if (done) done(e);
        });
        return;
    }
    Impl* m = impl_.get();
    CloudAcl acl = user->acl() ? *user->acl() : CloudAcl::defaults();
    m->worker->submit([m, late, user, done, fields = user->sharedFields(), acl, name = user->userName(),
                       password = user->password(), session = m->session]() mutable {
        json data = Impl::fieldsJson(*fields);
        // Written after the other fields, so the account's name wins over a field of the same
        // name.
        data["userName"] = name;
        std::string id, when;
        const std::optional<CloudError> err = guarded([&] {
            // Declared before the statements, so they are finalized before a rollback runs. Both
            // rows of the account are written or neither is.
            Transaction tx(m->db);
            Stmt taken(m->db, "SELECT 1 FROM users WHERE name = ?");
            taken.bind(name);
            if (taken.step()) throw CloudError(CloudError::UserNameTaken, "that user name is taken");
            id = m->newId();
            when = m->stamp();
            auto salt = m->newSalt();
            auto hash = pbkdf2(password, salt, m->iterations);
            Stmt rec(m->db, "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,?,?,?)");
            rec.bind(id)
                .bind(std::string(CloudUser::kClassName))
                .bind(when)
                .bind(when)
                .bind(id)
                .bind(acl.toJson().dump())
                .bind(data.dump());
            rec.run();
            Stmt u(m->db, "INSERT INTO users(id,name,salt,hash,iterations) VALUES(?,?,?,?,?)");
            u.bind(id).bind(name).bindBlob(salt).bindBlob(hash).bind(static_cast<long long>(m->iterations));
            u.run();
            tx.commit();
        });
        if (err) {
            deliverAfter(late, [done, e = *err] {
                if (done) done(e);
            });
            return;
        }
        // Signing up also signs in. The user object and the session change only here, so calls
        // made before this answer arrives still run as whoever was signed in before.
        deliverAfter(late, [user, done, id, when, session] {
            user->applySaved(id, when, when);
            session->user = user;
            session->userId = id;
            if (done) done(std::nullopt);
        });
    });
}

// Looks up the account, hashes the given password with the stored salt and compares. An unknown
// name, a wrong password, an unusable row and a missing record all end in the same LoginFailed, so
// the answer does not tell which it was.
void EmbeddedCloud::logIn(const std::string& userName, const std::string& password, Done done) {
    const int late = Cloud::late_frames;
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] {
            if (done) done(e);
        });
        return;
    }
    Impl* m = impl_.get();
    m->worker->submit([m, late, done, userName, password, session = m->session] {
        CloudUserPtr found;
        const std::optional<CloudError> err = guarded([&] {
            Stmt s(m->db, "SELECT id,salt,hash,iterations FROM users WHERE name = ?");
            s.bind(userName);
            if (s.step()) {
                std::string id = s.text(0);
                auto salt = s.blob(1);
                auto hash = s.blob(2);
                long long iters = s.integer(3);
                // The values come from a file, so they are tested before use: the count bounds the
                // hashing time, the hash must have the length pbkdf2() gives, and the id must fit
                // into a JSON path.
                if (plainId(id) && iters >= 1 && iters <= kMaxIterations && hash.size() == kHashBytes &&
                    !salt.empty() && salt.size() <= 64) {
                    // Uses the count stored with the account, not the current option, so accounts
                    // made under another setting can still sign in.
                    auto given = pbkdf2(password, salt, static_cast<int>(iters));
                    // memeql_sec() takes equally long wherever the first difference lies, unlike
                    // memcmp().
                    if (given.size() == hash.size() && memeql_sec(given.data(), hash.data(), hash.size())) {
                        Stmt r(m->db, std::string(Impl::kColumns) + "WHERE id = ? AND cls = ?");
                        r.bind(id).bind(std::string(CloudUser::kClassName));
                        // Passing the account's own id lets fromRow() fill in the user name, which
                        // it withholds from everyone else.
                        if (r.step()) found = std::dynamic_pointer_cast<CloudUser>(m->fromRow(r, id));
                    }
                }
            }
            if (!found) throw CloudError(CloudError::LoginFailed, "wrong user name or password");
        });
        if (err) {
            deliverAfter(late, [done, e = *err] {
                if (done) done(e);
            });
            return;
        }
        deliverAfter(late, [found, done, session] {
            session->user = found;
            session->userId = found->objectId();
            if (done) done(std::nullopt);
        });
    });
}

CloudUserPtr EmbeddedCloud::currentUser() const { return impl_->session->user; }

// Takes effect at once, without the worker. Jobs already queued keep their copy of the user id and
// still run as that user, and a log-in whose answer is still on its way signs in when it arrives.
void EmbeddedCloud::logOut() {
    impl_->session->user.reset();
    impl_->session->userId.clear();
}

void EmbeddedCloud::save(const CloudRecordPtr& record, Done done) {
    if (!record) throw CloudError(CloudError::BadValue, "save needs a record");
    const bool isUser = record->className() == CloudUser::kClassName;
    if (isUser && record->objectId().empty())
        throw CloudError(CloudError::NotSignedUp, "a user record is created by signing up, not by saving");
    const int late = Cloud::late_frames;
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] {
            if (done) done(e);
        });
        return;
    }
    Impl* m = impl_.get();
    // The id is copied now, so logging out right after a save does not change whose record it
    // becomes.
    const std::string uid = m->session->userId;
    if (uid.empty()) {
        // A record nobody owns would be writable by every device: only an account saves.
        deliver([done] {
            if (done) done(CloudError(CloudError::NoAccess, "sign in to save records"));
        });
        return;
    }
    m->worker->submit([m, late, record, done, uid, id = record->objectId(), cls = record->className(),
                       fields = record->sharedFields(), acl = record->acl()]() mutable {
        const json changes = Impl::fieldsJson(*fields);
        std::string created, updated;
        const std::optional<CloudError> err = guarded([&] {
            Transaction tx(m->db);
            updated = m->stamp();
            // A record without an id is new: it gets one here, belongs to the signed-in user, and
            // has the same created and updated time.
            if (id.empty()) {
                id = m->newId();
                created = updated;
                const CloudAcl rights = acl ? *acl : CloudAcl::defaults();
                Stmt s(m->db, "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,?,?,?)");
                s.bind(id).bind(cls).bind(created).bind(updated).bind(uid);
                s.bind(rights.toJson().dump()).bind(changes.dump());
                s.run();
            } else {
                Stmt r(m->db, "SELECT owner, acl, data FROM records WHERE id = ? AND cls = ?");
                r.bind(id).bind(cls);
                if (!r.step()) throw CloudError(CloudError::NotFound, "no such record: " + id);
                std::string owner = r.isNull(0) ? std::string() : r.text(0);
                CloudAcl stored = CloudAcl::fromJson(json::parse(r.text(1), nullptr, false));
                // The stored rights decide, not the ones sent along, or a request could grant
                // itself the access it needs.
                if (!stored.canWrite(uid, owner)) throw CloudError(CloudError::NoAccess, "no write access to " + id);
                json data = parseObject(r.text(2));
                // Fields are merged, not replaced: stored a = 1, b = 2 with b = 3 sent gives a =
                // 1, b = 3. A field that is not sent keeps its value.
                for (const auto& [k, v] : changes.items()) data[k] = v;
                Stmt w(m->db, "UPDATE records SET updated = ?, acl = ?, data = ? WHERE id = ? AND cls = ?");
                // Without an access list in the request, the stored one is written back unchanged.
                // created stays empty on this path, and the answer passes it on that way.
                w.bind(updated).bind((acl ? *acl : stored).toJson().dump()).bind(data.dump());
                w.bind(id).bind(cls);
                w.run();
            }
            tx.commit();
        });
        if (err) {
            deliverAfter(late, [done, e = *err] {
                if (done) done(e);
            });
            return;
        }
        deliverAfter(late, [record, done, id, created, updated] {
            record->applySaved(id, created, updated);
            if (done) done(std::nullopt);
        });
    });
}

void EmbeddedCloud::find(const CloudQuery& query, FindDone done) {
    const int late = Cloud::late_frames;
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] {
            if (done) done(e, {});
        });
        return;
    }
    Impl* m = impl_.get();
    // A plain copy of the query, not a const one, so handing the job over moves it rather than copying.
    m->worker->submit(
        [m, late, done, query = CloudQuery(query), uid = m->session->userId, self = std::weak_ptr<Impl>(impl_)] {
            std::vector<CloudRecordPtr> rows;
            const std::optional<CloudError> err = guarded([&] { rows = m->find(query, uid); });
            // The answer may arrive after the service is gone, so it holds only a weak pointer;
            // the rows are then freed on the spot. The lambda is mutable so that it can move the
            // rows out once done has seen them.
            deliverAfter(late, [done, err, rows = std::move(rows), self]() mutable {
                if (done) done(err, err ? std::vector<CloudRecordPtr>{} : rows);
                // The rows the caller did not keep are freed on the worker: a page of records is hundreds
                // of small blocks, no work for a frame.
                if (auto impl = self.lock(); impl && impl->worker)
                    impl->worker->submit([dropped = std::move(rows)] {}, false);
            });
        });
}

void EmbeddedCloud::count(const CloudQuery& query, CountDone done) {
    const int late = Cloud::late_frames;
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] {
            if (done) done(e, 0);
        });
        return;
    }
    Impl* m = impl_.get();
    m->worker->submit([m, late, done, query = CloudQuery(query), uid = m->session->userId] {
        long long n = 0;
        const std::optional<CloudError> err = guarded([&] { n = m->count(query, uid); });
        deliverAfter(late, [done, err, n] {
            if (done) done(err, err ? 0 : n);
        });
    });
}

// Writes a record past all ownership rules, readable by everyone. Unlike save() it replaces the
// whole data of an existing record, while that record's created time, owner and seq stay as they
// were.
void EmbeddedCloud::adminPut(const std::string& className, const std::string& objectId, const json& fields) {
    if (!CloudRecord::validClassName(className)) throw CloudError(CloudError::BadClass, "class name not allowed");
    if (!plainId(objectId)) throw CloudError(CloudError::BadValue, "object id must be 1..32 letters or digits");
    if (!fields.is_object()) throw CloudError(CloudError::BadValue, "fields must be an object");
    for (const auto& [k, v] : fields.items()) {
        CloudRecord::checkField(k);
        if (CloudValue::fromJson(v).isNone())
            throw CloudError(CloudError::BadValue, "field \"" + k + "\" has no usable value");
    }
    Impl* m = impl_.get();
    // runSync() makes the reference captures sound, because the arguments outlive the job, and it
    // rethrows a storage error here.
    m->worker->runSync([&] {
        CloudAcl acl;
        acl.setPublicRead(true);
        std::string when = m->stamp();
        Stmt s(m->db,
               "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,NULL,?,?) "
               "ON CONFLICT(id) DO UPDATE SET cls = excluded.cls, updated = excluded.updated, acl = excluded.acl, "
               "data = excluded.data");
        s.bind(objectId).bind(className).bind(when).bind(when).bind(acl.toJson().dump());
        // Bytes that are not valid UTF-8 become replacement characters; by default dump() would
        // throw on them.
        s.bind(fields.dump(-1, ' ', false, json::error_handler_t::replace));
        s.run();
    });
}

// Makes a user record without a row in users, so nobody can sign in as this player. The counts and
// the team are checked before anything is queued.
std::string EmbeddedCloud::adminAddPlayer(const std::string& name, const std::array<int, 5>& team, int col, int ver) {
    if (name.empty()) throw CloudError(CloudError::BadValue, "a player needs a name");
    for (int c : team)
        if (c < 1 || c > 20) throw CloudError(CloudError::BadValue, "team creatures are 1..20");
    if (col < 0 || ver < 0) throw CloudError(CloudError::BadValue, "game counts are 0 or more");
    Impl* m = impl_.get();
    std::string id;
    m->worker->runSync([&] {
        Transaction tx(m->db);
        id = m->newId();
        std::string when = m->stamp();
        // Like another device's account: readable by everyone, written by nobody here.
        CloudAcl acl;
        acl.setPublicRead(true);
        json data = {{"userName", "player-" + id}, {"sta01_name", name}, {"sta02_col", col}, {"sta02_ver", ver}};
        for (int k = 1; k <= 5; ++k) data["sta8_" + std::to_string(k)] = team[static_cast<std::size_t>(k - 1)];
        Stmt rec(m->db, "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,?,?,?)");
        rec.bind(id).bind(std::string(CloudUser::kClassName)).bind(when).bind(when).bind(id).bind(acl.toJson().dump());
        rec.bind(data.dump());
        rec.run();
        tx.commit();
    });
    return id;
}

std::string EmbeddedCloud::adminAddRank(const std::string& name, const std::string& week, int col, int ver,
                                        const std::string& ownerId) {
    if (!Impl::weekName(week)) throw CloudError(CloudError::BadValue, "a week is yyyy/MM/dd");
    Impl* m = impl_.get();
    std::string id;
    m->worker->runSync([&] {
        Transaction tx(m->db);
        // The record belongs to the newest player of that name, or to nobody we know.
        std::string owner = ownerId;
        if (owner.empty()) {
            Stmt p(m->db,
                   "SELECT id FROM records WHERE cls = ? AND json_extract(data, '$.sta01_name') IS ? ORDER BY seq DESC "
                   "LIMIT 1");
            p.bind(std::string(CloudUser::kClassName)).bind(name);
            // With no such player, a new id is made up as owner; no user record stands behind it.
            owner = p.step() ? p.text(0) : m->newId();
        }
        id = m->newId();
        std::string when = m->stamp();
        CloudAcl acl;
        acl.setPublicRead(true);
        std::string ownerName = owner;
        Stmt n(m->db, "SELECT json_extract(data, '$.userName') FROM records WHERE id = ?");
        n.bind(owner);
        // The key is made from the owner's user name when one is stored, otherwise from the owner
        // id. A player made by adminAddPlayer() with id X is therefore keyed by player-X.
        if (n.step() && !n.isNull(0)) ownerName = n.text(0);
        json data = {{"01id", CloudIds::rankKey(ownerName)},
                     {"02week", week},
                     {"03name", name},
                     {"11col", col},
                     {"12ver", ver}};
        Stmt rec(m->db, "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,?,?,?)");
        rec.bind(id).bind(std::string("rank00")).bind(when).bind(when).bind(owner).bind(acl.toJson().dump());
        rec.bind(data.dump());
        rec.run();
        tx.commit();
    });
    return id;
}

// Zero changes nothing. Otherwise the new rivals join every week already asked about, the next
// time someone asks for it.
void EmbeddedCloud::addRivals(int n) {
    if (n < 0) throw CloudError(CloudError::BadValue, "a number of rivals is 0 or more");
    Impl* m = impl_.get();
    m->worker->runSync([&] { m->addRivals(n); });
}

// Reads a stored field as it is, with no access check. A missing record, a missing field and a
// value that is neither integer nor string all give a null result.
json EmbeddedCloud::adminField(const std::string& objectId, const std::string& field) {
    Impl* m = impl_.get();
    json out;
    m->worker->runSync([&] {
        Stmt s(m->db, "SELECT data FROM records WHERE id = ?");
        s.bind(objectId);
        if (!s.step()) return;
        json data = parseObject(s.text(0));
        if (data.contains(field) && (data[field].is_number_integer() || data[field].is_string())) out = data[field];
    });
    return out;
}
