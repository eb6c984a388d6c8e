#include "cloud/EmbeddedCloud.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include "engine/SqliteFile.h"

using json = nlohmann::json;

namespace {

constexpr int kAppId = 0x4D6F4643;  // marks the file as ours
constexpr int kSchemaVersion = 1;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kMaxIterations = 10'000'000;  // a hostile file must not make a log-in hang
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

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

bool plainId(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// A JSON path to a field; names are checked before they get here, so quoting them is enough.
std::string fieldPath(const std::string& name) { return "$.\"" + name + "\""; }

const char* columnOf(const std::string& builtIn) {
    if (builtIn == "objectId") return "id";
    if (builtIn == "createDate") return "created";
    return "updated";
}

// One prepared statement; values are only ever bound, never spliced into the text.
class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK) fail();
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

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
    Stmt& bind(const CloudValue& v) { return v.isInt() ? bind(v.asInt()) : bind(v.asString()); }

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
        std::string m = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        throw CloudError(CloudError::Storage, "service storage: " + m);
    }
}

// Commits when asked, rolls back when left by an exception.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { exec(db_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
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

std::vector<unsigned char> pbkdf2(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, out.data()) != 1)
        throw CloudError(CloudError::Storage, "password hashing failed");
    return out;
}

// Whatever a library throws inside a guarded call (a JSON writer, the allocator) reaches the game as
// a failed call it already handles, never as an exception it does not expect.
CloudError asCloudError(const std::exception& e) { return CloudError(CloudError::Storage, std::string("service: ") + e.what()); }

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
    int iterations = kDefaultHashIterations;
    std::function<std::int64_t()> clock;
    std::mt19937_64 rng;
    std::int64_t lastMs = 0;
    // Shared with answers still in the queue, which apply the log-in when they arrive.
    std::shared_ptr<Session> session = std::make_shared<Session>();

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
        return v == eng::SqliteFile::Verdict::ok ? eng::SqliteFile::Verdict::broken : v;
    }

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
            Stmt p1(db, "SELECT seq,id,cls,created,updated,owner,acl,data FROM records LIMIT 0");
            Stmt p2(db, "SELECT id,name,salt,hash,iterations FROM users LIMIT 0");
        } catch (const CloudError& e) {
            return storageVerdict(db, e, why);
        }
        return eng::SqliteFile::Verdict::ok;
    }

    void open(const std::string& file) {
        std::time_t secs = static_cast<std::time_t>(std::max<std::int64_t>(nowMs(), 0) / 1000);
        std::tm tm{};
        gmtime_r(&secs, &tm);
        const std::string when = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1,
                                             tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        auto o = eng::SqliteFile::open(file, {createLayout, checkLayout}, "cloud", when);
        db = o.db;
        note = o.note;
    }

    std::string stamp() {
        std::int64_t now = nowMs();
        // Never twice the same time, so orders by date are total within a run.
        if (now <= lastMs) now = lastMs + 1;
        lastMs = now;
        return formatTime(now);
    }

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

    std::vector<unsigned char> newSalt() {
        std::vector<unsigned char> salt(kSaltBytes);
        // A predictable salt would weaken every hash made with it: no account is made without a good one.
        if (RAND_bytes(salt.data(), kSaltBytes) != 1)
            throw CloudError(CloudError::Storage, "no secure random bytes for a password salt");
        return salt;
    }

    // The read-rights test of every query, for the signed-in user `uid` ("" for nobody).
    static constexpr const char* kReadable =
        "(json_extract(acl,'$.\"*\".read') IS 1 OR (? <> '' AND (json_extract(acl, ?) IS 1 OR "
        "(owner IS ? AND json_extract(acl,'$.\"@owner\".read') IS 1))))";
    static void bindReadable(Stmt& s, const std::string& uid) {
        s.bind(uid).bind(uid.empty() ? std::string("$.\"*\".read") : fieldPath(uid) + ".read").bind(uid);
    }

    CloudRecordPtr fromRow(const Stmt& s) {
        std::string cls = s.text(2);
        json data = parseObject(s.text(7));
        CloudRecordPtr rec;
        if (cls == CloudUser::kClassName) {
            auto u = CloudUser::make();
            if (data.contains("userName") && data["userName"].is_string()) u->loadUserName(data["userName"]);
            rec = u;
        } else if (CloudRecord::validClassName(cls)) {
            rec = CloudRecord::make(cls);
        } else {
            return nullptr;
        }
        for (const auto& [k, v] : data.items()) {
            if (!CloudRecord::validFieldName(k) || CloudRecord::reservedField(k)) continue;
            CloudValue cv = CloudValue::fromJson(v);
            if (!cv.isNone()) rec->loadField(k, std::move(cv));
        }
        rec->applySaved(s.text(1), s.text(3), s.text(4));
        return rec;
    }

    static constexpr const char* kColumns = "SELECT seq,id,cls,created,updated,owner,acl,data FROM records ";

    CloudRecordPtr loadReadable(const std::string& cls, const std::string& id, const std::string& uid) {
        Stmt s(db, std::string(kColumns) + "WHERE id = ? AND cls = ? AND json_valid(data) AND json_valid(acl) AND " +
                       kReadable);
        s.bind(id).bind(cls);
        bindReadable(s, uid);
        return s.step() ? fromRow(s) : nullptr;
    }

    // WHERE clause of a query and the values it binds, in order.
    std::string where(const CloudQuery& q, std::vector<CloudValue>& binds) const {
        std::string sql = "WHERE cls = ? AND json_valid(data) AND json_valid(acl) AND ";
        sql += kReadable;
        binds.emplace_back(q.className());
        const std::string uid = session->userId;
        binds.emplace_back(uid);
        binds.emplace_back(uid.empty() ? std::string("$.\"*\".read") : fieldPath(uid) + ".read");
        binds.emplace_back(uid);
        for (const auto& c : q.conditions()) {
            const char* op = c.op == CloudQuery::Op::Greater ? ">" : c.op == CloudQuery::Op::GreaterOrEqual ? ">=" : "=";
            if (CloudQuery::builtInColumn(c.field)) {
                sql += fmt::format(" AND ({} {} ?)", columnOf(c.field),
                                   c.op == CloudQuery::Op::NotEqual ? "IS NOT" : op);
                binds.push_back(c.value);
                continue;
            }
            // Kinds never mix: 5 and "5" are different values, and a string is never above a number.
            std::string test = fmt::format("(json_type(data, ?) IS ? AND json_extract(data, ?) {} ?)", op);
            sql += c.op == CloudQuery::Op::NotEqual ? " AND NOT " + test : " AND " + test;
            binds.emplace_back(fieldPath(c.field));
            binds.emplace_back(std::string(c.value.isInt() ? "integer" : "text"));
            binds.emplace_back(fieldPath(c.field));
            binds.push_back(c.value);
        }
        return sql;
    }

    std::vector<CloudRecordPtr> find(const CloudQuery& q) {
        std::vector<CloudValue> binds;
        std::string sql = kColumns + where(q, binds) + " ORDER BY ";
        for (const auto& o : q.orders()) {
            if (CloudQuery::builtInColumn(o.field)) {
                sql += columnOf(o.field);
            } else {
                sql += "json_extract(data, ?)";
                binds.emplace_back(fieldPath(o.field));
            }
            sql += o.descending ? " DESC, " : " ASC, ";
        }
        sql += "seq ASC LIMIT ? OFFSET ?";
        binds.emplace_back(q.limitCount());
        binds.emplace_back(q.skipCount());
        Stmt s(db, sql);
        for (const auto& b : binds) s.bind(b);
        std::vector<CloudRecordPtr> out;
        while (s.step())
            if (auto r = fromRow(s)) out.push_back(std::move(r));
        for (const auto& field : q.includes()) {
            for (auto& r : out) {
                const CloudValue& v = r->get(field);
                if (!v.isPointer()) continue;
                CloudValue::Pointer p = v.asPointer();
                p.record = loadReadable(p.className, p.objectId, session->userId);
                r->loadField(field, CloudValue(std::move(p)));
            }
        }
        return out;
    }

    long long count(const CloudQuery& q) {
        std::vector<CloudValue> binds;
        Stmt s(db, "SELECT count(*) FROM records " + where(q, binds));
        for (const auto& b : binds) s.bind(b);
        s.step();
        return s.integer(0);
    }

    static json fieldsJson(const CloudRecord& r) {
        json j = json::object();
        for (const auto& [k, v] : r.fields()) j[k] = v.toJson();
        return j;
    }
};

EmbeddedCloud::EmbeddedCloud(Options options) : impl_(std::make_shared<Impl>()) {
    impl_->path = options.path.empty() ? ":memory:" : options.path;
    impl_->iterations = std::clamp(options.hashIterations, 1, kMaxIterations);
    impl_->clock = std::move(options.clockMs);
    impl_->rng.seed(options.seed ? *options.seed : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
    impl_->open(impl_->path);
}

EmbeddedCloud::~EmbeddedCloud() = default;

const std::string& EmbeddedCloud::recoveryNote() const { return impl_->note; }
const std::string& EmbeddedCloud::path() const { return impl_->path; }

std::string EmbeddedCloud::formatTime(std::int64_t ms) {
    if (ms < 0) ms = 0;
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
}

void EmbeddedCloud::signUp(const CloudUserPtr& user, Done done) {
    if (!user) throw CloudError(CloudError::BadValue, "sign-up needs a user record");
    if (user->userName().empty()) throw CloudError(CloudError::BadValue, "sign-up needs a user name");
    if (user->password().empty()) throw CloudError(CloudError::BadValue, "sign-up needs a password");
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] { if (done) done(e); });
        return;
    }
    Impl& m = *impl_;
    std::string id, when;
    std::optional<CloudError> err;
    try {
        Transaction tx(m.db);
        Stmt taken(m.db, "SELECT 1 FROM users WHERE name = ?");
        taken.bind(user->userName());
        if (taken.step()) throw CloudError(CloudError::UserNameTaken, "that user name is taken");
        id = m.newId();
        when = m.stamp();
        auto salt = m.newSalt();
        auto hash = pbkdf2(user->password(), salt, m.iterations);
        json data = Impl::fieldsJson(*user);
        data["userName"] = user->userName();
        CloudAcl acl = user->acl() ? *user->acl() : CloudAcl::defaults();
        Stmt rec(m.db, "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,?,?,?)");
        rec.bind(id).bind(std::string(CloudUser::kClassName)).bind(when).bind(when).bind(id).bind(acl.toJson().dump())
            .bind(data.dump());
        rec.run();
        Stmt u(m.db, "INSERT INTO users(id,name,salt,hash,iterations) VALUES(?,?,?,?,?)");
        u.bind(id).bind(user->userName()).bindBlob(salt).bindBlob(hash).bind(static_cast<long long>(m.iterations));
        u.run();
        tx.commit();
    } catch (const CloudError& e) {
        err = e;
    } catch (const std::exception& e) {
        err = asCloudError(e);
    }
    if (err) {
        deliver([done, e = *err] { if (done) done(e); });
        return;
    }
    deliver([user, done, id, when, session = m.session] {
        user->applySaved(id, when, when);
        session->user = user;
        session->userId = id;
        if (done) done(std::nullopt);
    });
}

void EmbeddedCloud::logIn(const std::string& userName, const std::string& password, Done done) {
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] { if (done) done(e); });
        return;
    }
    Impl& m = *impl_;
    CloudUserPtr found;
    std::optional<CloudError> err;
    try {
        Stmt s(m.db, "SELECT id,salt,hash,iterations FROM users WHERE name = ?");
        s.bind(userName);
        if (s.step()) {
            std::string id = s.text(0);
            auto salt = s.blob(1);
            auto hash = s.blob(2);
            long long iters = s.integer(3);
            if (plainId(id) && iters >= 1 && iters <= kMaxIterations && hash.size() == kHashBytes && !salt.empty() &&
                salt.size() <= 64) {
                auto given = pbkdf2(password, salt, static_cast<int>(iters));
                if (CRYPTO_memcmp(given.data(), hash.data(), kHashBytes) == 0) {
                    Stmt r(m.db, std::string(Impl::kColumns) + "WHERE id = ? AND cls = ?");
                    r.bind(id).bind(std::string(CloudUser::kClassName));
                    if (r.step()) found = std::dynamic_pointer_cast<CloudUser>(m.fromRow(r));
                }
            }
        }
        if (!found) throw CloudError(CloudError::LoginFailed, "wrong user name or password");
    } catch (const CloudError& e) {
        err = e;
    } catch (const std::exception& e) {
        err = asCloudError(e);
    }
    if (err) {
        deliver([done, e = *err] { if (done) done(e); });
        return;
    }
    deliver([found, done, session = m.session] {
        session->user = found;
        session->userId = found->objectId();
        if (done) done(std::nullopt);
    });
}

CloudUserPtr EmbeddedCloud::currentUser() const { return impl_->session->user; }

void EmbeddedCloud::logOut() {
    impl_->session->user.reset();
    impl_->session->userId.clear();
}

void EmbeddedCloud::save(const CloudRecordPtr& record, Done done) {
    if (!record) throw CloudError(CloudError::BadValue, "save needs a record");
    const bool isUser = record->className() == CloudUser::kClassName;
    if (isUser && record->objectId().empty())
        throw CloudError(CloudError::NotSignedUp, "a user record is created by signing up, not by saving");
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] { if (done) done(e); });
        return;
    }
    Impl& m = *impl_;
    const std::string uid = m.session->userId;
    std::string id = record->objectId(), created, updated;
    std::optional<CloudError> err;
    try {
        Transaction tx(m.db);
        updated = m.stamp();
        if (id.empty()) {
            // A record nobody owns would be writable by everyone: the service keeps only signed-in players' records.
            if (uid.empty()) throw CloudError(CloudError::NoAccess, "sign in before saving a record");
            id = m.newId();
            created = updated;
            CloudAcl acl;
            if (record->acl()) {
                acl = *record->acl();
            } else {
                acl = CloudAcl::defaults();
            }
            Stmt s(m.db, "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,?,?,?)");
            s.bind(id).bind(record->className()).bind(created).bind(updated);
            if (uid.empty())
                s.bindNull();
            else
                s.bind(uid);
            s.bind(acl.toJson().dump()).bind(Impl::fieldsJson(*record).dump());
            s.run();
        } else {
            Stmt r(m.db, "SELECT owner, acl, data FROM records WHERE id = ? AND cls = ?");
            r.bind(id).bind(record->className());
            if (!r.step()) throw CloudError(CloudError::NotFound, "no such record: " + id);
            std::string owner = r.isNull(0) ? std::string() : r.text(0);
            CloudAcl stored = CloudAcl::fromJson(json::parse(r.text(1), nullptr, false));
            if (!stored.canWrite(uid, owner)) throw CloudError(CloudError::NoAccess, "no write access to " + id);
            json data = parseObject(r.text(2));
            const json changes = Impl::fieldsJson(*record);
            for (const auto& [k, v] : changes.items()) data[k] = v;
            Stmt w(m.db, "UPDATE records SET updated = ?, acl = ?, data = ? WHERE id = ? AND cls = ?");
            w.bind(updated).bind((record->acl() ? *record->acl() : stored).toJson().dump()).bind(data.dump());
            w.bind(id).bind(record->className());
            w.run();
        }
        tx.commit();
    } catch (const CloudError& e) {
        err = e;
    } catch (const std::exception& e) {
        err = asCloudError(e);
    }
    if (err) {
        deliver([done, e = *err] { if (done) done(e); });
        return;
    }
    deliver([record, done, id, created, updated] {
        record->applySaved(id, created, updated);
        if (done) done(std::nullopt);
    });
}

void EmbeddedCloud::find(const CloudQuery& query, FindDone done) {
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] { if (done) done(e, {}); });
        return;
    }
    std::vector<CloudRecordPtr> rows;
    std::optional<CloudError> err;
    try {
        rows = impl_->find(query);
    } catch (const CloudError& e) {
        err = e;
    } catch (const std::exception& e) {
        err = asCloudError(e);
    }
    deliver([done, err, rows = std::move(rows)] {
        if (done) done(err, err ? std::vector<CloudRecordPtr>{} : rows);
    });
}

void EmbeddedCloud::count(const CloudQuery& query, CountDone done) {
    if (auto f = injectedFailure()) {
        deliver([done, e = *f] { if (done) done(e, 0); });
        return;
    }
    long long n = 0;
    std::optional<CloudError> err;
    try {
        n = impl_->count(query);
    } catch (const CloudError& e) {
        err = e;
    } catch (const std::exception& e) {
        err = asCloudError(e);
    }
    deliver([done, err, n] {
        if (done) done(err, err ? 0 : n);
    });
}

void EmbeddedCloud::adminPut(const std::string& className, const std::string& objectId, const json& fields) {
    if (!CloudRecord::validClassName(className)) throw CloudError(CloudError::BadClass, "class name not allowed");
    if (!plainId(objectId)) throw CloudError(CloudError::BadValue, "object id must be 1..32 letters or digits");
    if (!fields.is_object()) throw CloudError(CloudError::BadValue, "fields must be an object");
    for (const auto& [k, v] : fields.items()) {
        CloudRecord::checkField(k);
        if (CloudValue::fromJson(v).isNone()) throw CloudError(CloudError::BadValue, "field \"" + k + "\" has no usable value");
    }
    Impl& m = *impl_;
    CloudAcl acl;
    acl.setPublicRead(true);
    std::string when = m.stamp();
    Stmt s(m.db,
           "INSERT INTO records(id,cls,created,updated,owner,acl,data) VALUES(?,?,?,?,NULL,?,?) "
           "ON CONFLICT(id) DO UPDATE SET cls = excluded.cls, updated = excluded.updated, acl = excluded.acl, "
           "data = excluded.data");
    s.bind(objectId).bind(className).bind(when).bind(when).bind(acl.toJson().dump()).bind(fields.dump(-1, ' ', false, json::error_handler_t::replace));
    s.run();
}
