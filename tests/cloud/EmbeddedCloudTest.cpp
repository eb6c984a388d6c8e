#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include "CloudClientSuite.h"
#include "cloud/Cloud.h"
#include "cloud/CloudIds.h"
#include "cloud/EmbeddedCloud.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Fields.h"
#include "engine/FrameQueue.h"
#include "engine/SqliteFile.h"
#include "support/FreshProcess.h"
#include "support/SqliteFileChecks.h"
#include "support/TestDir.h"

namespace fs = std::filesystem;

namespace {

// Few hash rounds keep the suite quick; the default count is measured by the benchmark.
std::unique_ptr<CloudClient> makeEmbedded(const std::string& place) {
    EmbeddedCloud::Options o;
    o.path = place + "/cloud.db";
    o.hashIterations = 1000;
    return std::make_unique<EmbeddedCloud>(o);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Embedded, CloudClientSuite, ::testing::Values(CloudBackendFactory{"Embedded", makeEmbedded}),
                         CloudClientSuite::paramName);

// The embedded service's own promises: its file, its hashes, its clock.
class CloudEmbedded : public FreshProcess {
public:  // the spoilers below use them too
    void SetUp() override {
        FreshProcess::SetUp();
        dir_ = tmp_.str();
        file_ = dir_ + "/cloud.db";
    }
    void TearDown() override {
        FreshProcess::TearDown();
        Cloud::setDataDir("");
    }
    std::unique_ptr<EmbeddedCloud> open(std::function<std::int64_t()> clock = {}, int rivals = 0) {
        EmbeddedCloud::Options o;
        o.path = file_;
        o.hashIterations = 1000;
        o.clockMs = std::move(clock);
        o.rivals = rivals;
        return std::make_unique<EmbeddedCloud>(o);
    }
    static long long countAll(CloudClient& c, const CloudQuery& q) {
        long long n = -1;
        c.count(q, [&](const std::optional<CloudError>& e, long long got) {
            EXPECT_EQ(e, std::nullopt);
            n = got;
        });
        drain();
        return n;
    }
    static void drain() {
        while (eng::FrameQueue::pending()) eng::FrameQueue::runPending();
    }
    static std::optional<CloudError> signUp(CloudClient& c, const std::string& name, const std::string& pw) {
        auto u = CloudUser::make();
        u->setUserName(name);
        u->setPassword(pw);
        std::optional<CloudError> got{CloudError(-1, "no answer")};
        c.signUp(u, [&](const std::optional<CloudError>& e) { got = e; });
        drain();
        return got;
    }
    static std::optional<CloudError> logIn(CloudClient& c, const std::string& name, const std::string& pw) {
        std::optional<CloudError> got{CloudError(-1, "no answer")};
        c.logIn(name, pw, [&](const std::optional<CloudError>& e) { got = e; });
        drain();
        return got;
    }
    static std::vector<CloudRecordPtr> findAll(CloudClient& c, const CloudQuery& q) {
        std::vector<CloudRecordPtr> out;
        c.find(q, [&](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& rows) {
            EXPECT_EQ(e, std::nullopt);
            out = rows;
        });
        drain();
        return out;
    }
    void writeFile(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Runs raw SQL on the file, as someone tampering with it would.
    void tamper(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }

    TestDir tmp_{"cloud-embedded"};
    std::string dir_, file_;
};

TEST_F(CloudEmbedded, UnusableFilesAreSetAsideAndAFreshOneStarted) {
    const struct {
        const char* what;
        std::function<void(CloudEmbedded&)> spoil;
    } cases[] = {
        {"garbage bytes", [](CloudEmbedded& t) { t.writeFile(std::string(5000, '\x5a') + "not a database"); }},
        {"a truncated header", [](CloudEmbedded& t) { t.writeFile("SQLite format 3"); }},
        {"another program's database",
         [](CloudEmbedded& t) { t.tamper("CREATE TABLE records(x); INSERT INTO records VALUES(1);"); }},
        // Ours with a trap added keeps its records (EmbeddedCloudFile, TriggersAndViews...).
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.spoil(*this);
        const std::string before = slurp(file_);
        auto cloud = open([] { return 1797935400000; });  // 2026-12-22 10:30:00 UTC
        EXPECT_NE(cloud->recoveryNote().find("moved to"), std::string::npos) << cloud->recoveryNote();
        EXPECT_EQ(slurp(file_ + ".broken-20261222-103000"), before);
        EXPECT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
        // The fresh file is a real one: a second opening finds the account and no complaint.
        cloud.reset();
        auto again = open();
        EXPECT_EQ(again->recoveryNote(), "");
        EXPECT_EQ(logIn(*again, "device-a", "pw"), std::nullopt);
    }
}

TEST_F(CloudEmbedded, HostileRowsAreSkippedNotFatal) {
    {
        auto cloud = open();
        ASSERT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
        auto r = CloudRecord::make("rank00");
        r->set("11col", 5);
        cloud->save(r);
        drain();
    }
    tamper(R"sql(
        INSERT INTO records(id,cls,created,updated,owner,acl,data)
          VALUES('bad1','rank00','2020-01-01T00:00:00.000Z','x',NULL,'{"*":{"read":true}}','{not json');
        INSERT INTO records(id,cls,created,updated,owner,acl,data)
          VALUES('bad2','rank00','2020-01-01T00:00:00.000Z','x',NULL,'][','{"11col":6}');
        INSERT INTO records(id,cls,created,updated,owner,acl,data)
          VALUES('bad3','rank00','2020-01-01T00:00:00.000Z','x',NULL,'{"*":{"read":true}}','{"11col":1.5,"a b":1,"03name":[1]}');
        INSERT INTO records(id,cls,created,updated,owner,acl,data)
          VALUES('Slow000001','_user','t','t','Slow000001','{}','{"userName":"slow"}');
        INSERT INTO users(id,name,salt,hash,iterations)
          VALUES('Slow000001','slow',x'00',zeroblob(32),1099511627776);
        INSERT INTO users(id,name,salt,hash,iterations) VALUES('x"]','quote',x'00',zeroblob(32),1);
    )sql");
    auto cloud = open();
    EXPECT_EQ(cloud->recoveryNote(), "");
    auto rows = findAll(*cloud, CloudQuery("rank00").orderByDescending("11col"));
    ASSERT_EQ(rows.size(), 2u);  // the good record and bad3, whose unusable fields are dropped
    EXPECT_EQ(rows[0]->int32("11col"), 5);
    EXPECT_FALSE(rows[1]->has("11col"));
    EXPECT_FALSE(rows[1]->has("03name"));

    // A stored count of 2^40 iterations, if obeyed, hashes for days: the suite's timeout fails it.
    auto slow = logIn(*cloud, "slow", "pw");
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->code(), CloudError::LoginFailed);
    auto quote = logIn(*cloud, "quote", "pw");
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->code(), CloudError::LoginFailed);
}

TEST_F(CloudEmbedded, PasswordsAreStoredSaltedAndHashed) {
    {
        auto cloud = open();
        ASSERT_EQ(signUp(*cloud, "device-a", "Secret-Pass-1"), std::nullopt);
        cloud->logOut();
        ASSERT_EQ(signUp(*cloud, "device-b", "Secret-Pass-1"), std::nullopt);
    }
    EXPECT_EQ(slurp(file_).find("Secret-Pass-1"), std::string::npos);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT hex(salt), hex(hash), iterations FROM users ORDER BY name", -1, &st, nullptr),
              SQLITE_OK);
    std::vector<std::string> salts, hashes;
    while (sqlite3_step(st) == SQLITE_ROW) {
        salts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        hashes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        EXPECT_EQ(sqlite3_column_int(st, 2), 1000);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    ASSERT_EQ(salts.size(), 2u);
    EXPECT_EQ(salts[0].size(), 32u);  // 16 bytes
    EXPECT_NE(salts[0], salts[1]);
    EXPECT_NE(hashes[0], hashes[1]);  // same password, different salt
}

TEST_F(CloudEmbedded, TimesAreUtcMillisecondsAndNeverRepeat) {
    EXPECT_EQ(EmbeddedCloud::formatTime(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(EmbeddedCloud::formatTime(1714979289010), "2024-05-06T07:08:09.010Z");
    EXPECT_EQ(EmbeddedCloud::formatTime(951782400999), "2000-02-29T00:00:00.999Z");

    // A stuck clock: records still get distinct, increasing times, so date orders are total.
    auto cloud = open([] { return std::int64_t{1714979289010}; });
    ASSERT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
    std::vector<CloudRecordPtr> made;
    for (int i = 0; i < 3; ++i) {
        auto r = CloudRecord::make("rank00");
        r->set("03name", "r" + std::to_string(i));
        cloud->save(r);
        made.push_back(r);
    }
    drain();
    EXPECT_EQ(made[0]->createDate(), "2024-05-06T07:08:09.011Z");  // the sign-up took .010
    EXPECT_EQ(made[1]->createDate(), "2024-05-06T07:08:09.012Z");
    EXPECT_EQ(made[2]->createDate(), "2024-05-06T07:08:09.013Z");
    std::set<std::string> ids;
    for (const auto& r : made) ids.insert(r->objectId());
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(CloudEmbedded, RecordsOutliveTheProcess) {
    std::string id;
    {
        auto cloud = open();
        ASSERT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
        auto r = CloudRecord::make("rank00");
        r->set("03name", "kept");
        cloud->save(r);
        drain();
        id = r->objectId();
    }
    auto cloud = open();
    EXPECT_EQ(cloud->currentUser(), nullptr);  // a new process signs in again
    auto rows = findAll(*cloud, CloudQuery("rank00").equalTo("objectId", id));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->text("03name"), "kept");
}

TEST_F(CloudEmbedded, OperatorRecordsAreReadOnlyForAccounts) {
    auto cloud = open();
    cloud->adminPut("vrec", "Ver0000000000001",
                    {{"and", 13}, {"ver", {{"className", "vrec"}, {"objectId", "Ver0000000000001"}}}});
    ASSERT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
    auto rows = findAll(*cloud, CloudQuery("vrec").equalTo("objectId", "Ver0000000000001").include("ver"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->int32("and"), 13);
    ASSERT_NE(rows[0]->included("ver"), nullptr);
    rows[0]->set("and", 99);
    std::optional<CloudError> got;
    cloud->save(rows[0], [&](const std::optional<CloudError>& e) { got = e; });
    drain();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->code(), CloudError::NoAccess);

    EXPECT_THROW(cloud->adminPut("vrec", "bad id!", nlohmann::json::object()), CloudError);
    EXPECT_THROW(cloud->adminPut("vrec", "V1", {{"x", 1.5}}), CloudError);
    EXPECT_THROW(cloud->adminPut("vrec", "V1", {{"objectId", "x"}}), CloudError);
}

TEST_F(CloudEmbedded, TheProcessClientLivesInTheDataFolderAndResets) {
    Cloud::setDataDir(dir_);
    CloudClient& c = Cloud::client();
    ASSERT_NE(dynamic_cast<EmbeddedCloud*>(&c), nullptr);
    EXPECT_EQ(dynamic_cast<EmbeddedCloud&>(c).recoveryNote(), "");  // opened, on its worker
    EXPECT_TRUE(fs::exists(file_));
    EXPECT_EQ(&Cloud::client(), &c);
    ASSERT_EQ(signUp(c, "device-a", Cloud::settings().password), std::nullopt);

    eng::Fields::set("Cloud.fail_count", 2);
    eng::Fields::set("Cloud.late_frames", 1);
    EXPECT_EQ(Cloud::fail_count, 2);
    eng::Fields::resetAll();  // what a simulated new process does
    EXPECT_EQ(Cloud::fail_count, 0);
    EXPECT_EQ(Cloud::late_frames, 0);
    EXPECT_EQ(Cloud::client().currentUser(), nullptr);
    EXPECT_EQ(logIn(Cloud::client(), "device-a", Cloud::settings().password), std::nullopt);
}

// The service's worker finishes its queue when the process ends, while the parts of the program
// made before the service (the frame queue its answers go to, say) still stand.
TEST_F(CloudEmbedded, AnExitWithCloudWorkUnderWayEndsThePlainWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static std::atomic<bool> exiting{false}, partGone{false};
    struct EarlierPart {
        ~EarlierPart() { partGone = true; }
    };
    EXPECT_EXIT(
        {
            static EarlierPart part;
            EmbeddedCloud::Options o;
            o.path = file_;
            o.rivals = 1;
            o.clockMs = [] {
                // The worker is still opening the file when the exit begins.
                while (!exiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (partGone) std::_Exit(5);
                return std::int64_t{1'700'000'000'000};
            };
            Cloud::install(std::make_unique<EmbeddedCloud>(o));
            exiting = true;
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(CloudEmbedded, PasswordSettingComesFromTheEnvironment) {
    const std::string builtIn = CloudSettings{}.password;
    EXPECT_EQ(builtIn.size(), 8u);
    ::unsetenv("MOFU_CLOUD_PASSWORD");
    Cloud::reset();
    EXPECT_EQ(Cloud::settings().password, builtIn);
    ::setenv("MOFU_CLOUD_PASSWORD", "test-server-pw", 1);
    Cloud::reset();
    EXPECT_EQ(Cloud::settings().password, "test-server-pw");
    ::unsetenv("MOFU_CLOUD_PASSWORD");
    Cloud::reset();
    EXPECT_EQ(Cloud::settings().password, builtIn);
}

TEST_F(CloudEmbedded, TextThatIsNotUtf8IsStoredMadeValidNotThrown) {
    auto cloud = open();
    ASSERT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
    auto r = CloudRecord::make("rank00");
    r->set("03name", std::string("a\x80\xff"
                                 "b"));
    std::optional<CloudError> got{CloudError(-1, "no answer")};
    cloud->save(r, [&](const std::optional<CloudError>& e) { got = e; });
    drain();
    ASSERT_EQ(got, std::nullopt);
    auto rows = findAll(*cloud, CloudQuery("rank00"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->get("03name").asString(),
              "a\xef\xbf\xbd\xef\xbf\xbd"
              "b");
    EXPECT_NO_THROW(cloud->adminPut("version", "v1", nlohmann::json::parse(R"({"name":"ok"})")));
}

TEST_F(CloudEmbedded, ARecordSavedWhileSignedOutIsRefused) {
    auto cloud = open();
    auto r = CloudRecord::make("rank00");
    r->set("03name", "nobody's");
    std::optional<CloudError> got;
    cloud->save(r, [&](const std::optional<CloudError>& e) { got = e; });
    drain();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->code(), CloudError::NoAccess);
    EXPECT_EQ(r->objectId(), "");
    ASSERT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
    EXPECT_TRUE(findAll(*cloud, CloudQuery("rank00")).empty()) << "nothing was stored";
}

// A log-in compares the whole hash: a wrong password whose hash shares its first bytes, or its last,
// with the right one is still wrong.
TEST_F(CloudEmbedded, ALogInChecksEveryByteOfTheHash) {
    EmbeddedCloud::Options o;
    o.path = file_;
    o.hashIterations = 1;  // cheap hashes, so near misses can be searched for
    {
        EmbeddedCloud cloud(o);
        ASSERT_EQ(signUp(cloud, "device-a", "right"), std::nullopt);
    }
    std::vector<unsigned char> salt, hash;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT salt, hash FROM users", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        auto blob = [&](int c) {
            auto p = static_cast<const unsigned char*>(sqlite3_column_blob(st, c));
            return std::vector<unsigned char>(p, p + sqlite3_column_bytes(st, c));
        };
        salt = blob(0);
        hash = blob(1);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_EQ(hash.size(), 32u);
    auto hashOf = [&](const std::string& pw) {
        std::vector<unsigned char> out(32);
        PKCS5_PBKDF2_HMAC(pw.data(), static_cast<int>(pw.size()), salt.data(), static_cast<int>(salt.size()), 1,
                          EVP_sha256(), 32, out.data());
        return out;
    };
    // Standard PBKDF2-HMAC-SHA256 (OpenSSL's here): accounts stored by any build still log in.
    EXPECT_EQ(hashOf("right"), hash);
    // Wrong passwords agreeing with the right hash on its first two bytes, and on its last byte.
    std::string firstTwo, last;
    for (int i = 0; i < 2000000 && (firstTwo.empty() || last.empty()); ++i) {
        const std::string pw = "wrong-" + std::to_string(i);
        const auto h = hashOf(pw);
        if (firstTwo.empty() && h[0] == hash[0] && h[1] == hash[1]) firstTwo = pw;
        if (last.empty() && h[31] == hash[31]) last = pw;
    }
    ASSERT_FALSE(firstTwo.empty());
    ASSERT_FALSE(last.empty());
    EmbeddedCloud cloud(o);
    EXPECT_EQ(logIn(cloud, "device-a", "right"), std::nullopt);
    for (const std::string& pw : {firstTwo, last}) {
        SCOPED_TRACE(pw);
        cloud.logOut();
        auto e = logIn(cloud, "device-a", pw);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->code(), CloudError::LoginFailed);
        EXPECT_EQ(cloud.currentUser(), nullptr);
    }
}

TEST_F(CloudEmbedded, NoAccountIsMadeWithoutASecureSalt) {
    // A random source that has run dry, as the system's can when it has no entropy to give.
    bool dry = true;
    EmbeddedCloud::Options o;
    o.path = file_;
    o.hashIterations = 1000;
    o.randomBytes = [&](unsigned char* out, std::size_t n) {
        if (dry) return false;
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(i * 37 + 11);
        return true;
    };
    EmbeddedCloud cloud(o);
    auto e = signUp(cloud, "device-a", "pw");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code(), CloudError::Storage);
    EXPECT_EQ(logIn(cloud, "device-a", "pw")->code(), CloudError::LoginFailed) << "no account was stored";
    dry = false;
    EXPECT_EQ(signUp(cloud, "device-a", "pw"), std::nullopt) << "with randomness back, the sign-up works";
}

// SQLite would fold the log back inside some call's commit and keep it at 4 MB; the service does it
// when its worker has nothing queued, and cuts the log back when it starts over.
TEST_F(CloudEmbedded, TheLogIsFoldedBackInIdleTimeAndStaysSmall) {
    auto cloud = open();
    ASSERT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
    auto r = CloudRecord::make("rank00");
    r->set("03name", "first");
    cloud->save(r);
    drain();
    ASSERT_FALSE(r->objectId().empty());
    // A page or two a commit: 1500 commits would leave several megabytes of log.
    const std::string big(3000, 'x');
    for (int i = 0; i < 1500; ++i) {
        r->set("03name", big + std::to_string(i));
        cloud->save(r);
    }
    drain();
    cloud->drain();
    EXPECT_GT(cloud->checkpointCount(), 0);
    r->set("03name", "last");  // the first commit after a full checkpoint starts the log over
    cloud->save(r);
    drain();
    const fs::path wal = file_ + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_LT(fs::file_size(wal), 2u * 1024 * 1024);
    cloud.reset();
    auto again = open();
    auto rows = findAll(*again, CloudQuery("rank00").equalTo("objectId", r->objectId()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->text("03name"), "last");
}

TEST_F(CloudEmbedded, StorageAndHashingRunOffTheCallersThread) {
    std::mutex m;
    std::set<std::thread::id> where;
    auto cloud = open([&] {
        std::lock_guard<std::mutex> lock(m);
        where.insert(std::this_thread::get_id());
        return std::int64_t{1714979289010};
    });
    ASSERT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
    auto r = CloudRecord::make("rank00");
    r->set("11col", 3);
    cloud->save(r);
    // Nothing is answered inside the call: the reply waits for the frame queue.
    EXPECT_TRUE(r->objectId().empty());
    drain();
    EXPECT_FALSE(r->objectId().empty());
    std::lock_guard<std::mutex> lock(m);
    ASSERT_FALSE(where.empty());
    EXPECT_EQ(where.count(std::this_thread::get_id()), 0u) << "every time stamp was taken on the worker";
}

TEST_F(CloudEmbedded, DeviceIdsReachOnlyTheirOwnAccount) {
    auto alice = open();
    ASSERT_EQ(signUp(*alice, "device-alice", "pw"), std::nullopt);
    auto aliceRank = CloudRecord::make("rank00");
    aliceRank->set("01id", "device-alice");
    aliceRank->set("02week", "2024/05/06");
    alice->save(aliceRank);
    drain();
    auto bob = open();
    ASSERT_EQ(signUp(*bob, "device-bob", "pw"), std::nullopt);

    // Bob sees Alice's record but not her user name, and cannot find her by it.
    auto users = findAll(*bob, CloudQuery(CloudUser::kClassName).notEqualTo("sta01_name", "x"));
    ASSERT_EQ(users.size(), 2u);
    for (const auto& u : users) {
        auto* user = dynamic_cast<CloudUser*>(u.get());
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->userName(), user->objectId() == bob->currentUser()->objectId() ? "device-bob" : "");
        EXPECT_FALSE(u->has("userName"));
    }
    EXPECT_TRUE(findAll(*bob, CloudQuery(CloudUser::kClassName).equalTo("userName", "device-alice")).empty());
    EXPECT_EQ(findAll(*alice, CloudQuery(CloudUser::kClassName).equalTo("userName", "device-alice")).size(), 1u);

    // Ranking records hold a one-way form of the device id; the owner still finds its own by the name.
    auto ranks = findAll(*bob, CloudQuery("rank00"));
    ASSERT_EQ(ranks.size(), 1u);
    EXPECT_EQ(ranks[0]->text("01id"), CloudIds::rankKey("device-alice"));
    // SHA-256 of the prefixed name, in hex: the networked client sends the same key, which the server
    // only checks the form of (it never sees the device id to compute one).
    EXPECT_EQ(CloudIds::rankKey("device-7"), "a6a1f9733350d73ce788bdba4f9398e82a11a17dbc72b69bc53de37b20896318");
    EXPECT_EQ(slurp(file_).find("device-alice\",\"02week"), std::string::npos);
    EXPECT_EQ(findAll(*alice, CloudQuery("rank00").equalTo("01id", "device-alice")).size(), 1u);
}

TEST_F(CloudEmbedded, ANewFileGetsRivalsWithWeeklyPointsOfTheirOwn) {
    std::map<std::string, long long> firstPoints;
    {
        auto cloud = open({}, 12);
        ASSERT_EQ(signUp(*cloud, "device-a", "pw"), std::nullopt);
        auto rivals = findAll(*cloud, CloudQuery(CloudUser::kClassName).greaterThanOrEqualTo("sta8_1", 1));
        ASSERT_EQ(rivals.size(), 12u);
        std::set<std::string> names;
        for (const auto& r : rivals) {
            names.insert(r->text("sta01_name"));
            std::set<int> team;
            for (int k = 1; k <= 5; ++k) {
                auto c = r->int32("sta8_" + std::to_string(k));
                ASSERT_TRUE(c);
                EXPECT_GE(*c, 1);
                EXPECT_LE(*c, 20);
                team.insert(*c);
            }
            EXPECT_EQ(team.size(), 5u);
            EXPECT_TRUE(r->int32("sta02_col"));
        }
        EXPECT_EQ(names.size(), 12u);
        rivals[0]->set("sta01_name", "のっとり");
        std::optional<CloudError> denied;
        cloud->save(rivals[0], [&](const std::optional<CloudError>& e) { denied = e; });
        drain();
        ASSERT_TRUE(denied) << "nobody writes a rival";
        EXPECT_EQ(denied->code(), CloudError::NoAccess);
        // A week's records are made when a ranking query first names it, and only once.
        auto week = CloudQuery("rank00").equalTo("02week", "2026/12/21");
        EXPECT_EQ(countAll(*cloud, week), 12);
        EXPECT_EQ(countAll(*cloud, week), 12);
        for (const auto& r : findAll(*cloud, CloudQuery("rank00").equalTo("02week", "2026/12/21")))
            firstPoints[r->text("03name")] = *r->int32("11col");
        EXPECT_EQ(countAll(*cloud, CloudQuery("rank00")), 12) << "no other week was asked about";
        cloud->addRivals(2);
        EXPECT_EQ(countAll(*cloud, week), 14) << "new rivals join the weeks asked about";
    }
    {
        auto reopened = open({}, 12);
        ASSERT_EQ(logIn(*reopened, "device-a", "pw"), std::nullopt);
        EXPECT_EQ(countAll(*reopened, CloudQuery(CloudUser::kClassName).greaterThanOrEqualTo("sta8_1", 1)), 14)
            << "an existing file gets no more";
    }
    // Another new file: the same points for the same rival and week, other points another week.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto other = open({}, 12);
    ASSERT_EQ(signUp(*other, "device-b", "pw"), std::nullopt);
    int sameWeekDiffers = 0, otherWeekDiffers = 0;
    for (const auto& r : findAll(*other, CloudQuery("rank00").equalTo("02week", "2026/12/21")))
        sameWeekDiffers += firstPoints.at(r->text("03name")) != *r->int32("11col");
    for (const auto& r : findAll(*other, CloudQuery("rank00").equalTo("02week", "2026/12/28")))
        otherWeekDiffers += firstPoints.at(r->text("03name")) != *r->int32("11col");
    EXPECT_EQ(sameWeekDiffers, 0);
    EXPECT_GT(otherWeekDiffers, 6);

    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto none = open({}, 0);
    ASSERT_EQ(signUp(*none, "device-c", "pw"), std::nullopt);
    EXPECT_EQ(countAll(*none, CloudQuery(CloudUser::kClassName)), 1);
    EXPECT_EQ(countAll(*none, CloudQuery("rank00").equalTo("02week", "2026/12/21")), 0);
}

// The service's file keeps the promises the save's does (tests/engine/SqliteFileTest.cpp): an
// unusable file left alone, a broken one set aside under the same naming, the files private.
class EmbeddedCloudFile : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Clock::setFixed(eng::DateTime{2026, 12, 22, 10, 30, 0});
        dir = tmp_.path();
    }
    void TearDown() override {
        cloud.reset();
        FreshProcess::TearDown();
    }
    sqlitefile::Subject subject() {
        return {"cloud",
                "cloud.db",
                [this](const fs::path& d) {
                    EmbeddedCloud::Options o;
                    o.path = (d / "cloud.db").string();
                    o.hashIterations = 1;
                    o.clockMs = [] { return 1797935400000; };  // 2026-12-22 10:30:00 UTC
                    cloud = std::make_unique<EmbeddedCloud>(o);
                    cloud->drain();  // its worker opens the file
                },
                [this] { cloud.reset(); },
                [this](int v) {
                    nlohmann::json f = {{"n", v}};
                    cloud->adminPut("probe", "p1", f);
                },
                [this] {
                    int got = -1;
                    cloud->find(CloudQuery("probe"),
                                [&](const std::optional<CloudError>&, const std::vector<CloudRecordPtr>& rows) {
                                    if (!rows.empty()) got = rows[0]->int32("n").value_or(-1);
                                });
                    while (eng::FrameQueue::pending()) eng::FrameQueue::runPending();
                    return got;
                },
                [this] { return cloud->recoveryNote(); }};
    }
    TestDir tmp_{"cloud-file"};
    fs::path dir;
    std::unique_ptr<EmbeddedCloud> cloud;
};

TEST_F(EmbeddedCloudFile, AFileThatCannotBeUsedForNowIsLeftAloneAndTheRunGoesOnInMemory) {
    sqlitefile::checkUnusableFileIsLeftAlone(subject(), dir);
}

TEST_F(EmbeddedCloudFile, ABrokenFileIsMovedAsideUnderTheSaveFilesNaming) {
    sqlitefile::checkBrokenFileIsMovedAside(subject(), dir);
}

TEST_F(EmbeddedCloudFile, TriggersAndViewsThatAreNotOursGoAndTheRecordsStay) {
    sqlitefile::checkForeignTriggersGoAndTheValuesStay(subject(), dir);
}

TEST_F(EmbeddedCloudFile, AFileThatIsALinkIsRefusedAndWhatItPointsToIsLeftAlone) {
    sqlitefile::checkALinkIsRefused(subject(), dir, {"cloud.db", "cloud.db-wal"});
}

TEST_F(EmbeddedCloudFile, ItsFilesArePrivate) {
    const fs::path data = dir / "mofu";
    std::error_code ec;
    eng::SqliteFile::makeFolder(data.string(), ec);
    ASSERT_FALSE(ec) << ec.message();
    sqlitefile::checkFilesArePrivate(subject(), data);
}
