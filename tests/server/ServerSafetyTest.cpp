// What another account (or nobody signed in) can do on the real server, asked over plain REST as a
// hostile client would: it never reads a device id, never writes someone else's records, never
// creates classes or fields, and impossible scores are refused.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TestServer.h"
#include "cloud/CloudIds.h"
#include "engine/FrameQueue.h"

using nlohmann::json;

namespace {

// Makes a JSON filter fit for a URL query. The buffer's four bytes hold the percent sign, two hex
// digits and the terminator, which is enough only because c is unsigned and so never prints more
// than two digits.
std::string urlEncode(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') out += static_cast<char>(c);
        else {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        }
    }
    return out;
}

// Sets up two accounts for each test: Alice, through the game's own client, with one ranking
// record, and Bob, as a bare REST session. The tests then send requests as Bob or with no session,
// and use the master key to see what the server really stored.
struct ServerSafety : ::testing::Test {
    void SetUp() override {
        // A skip returns from SetUp at once and the test body does not run, but TearDown still
        // does.
        MOFU_NEED_SERVER();
        TestServer::wipe();
        // Alice plays as the game does: her device id is her user name, her ranking record carries
        // "01id" = that name as the game sets it.
        alice = CloudUser::make();
        alice->setUserName(aliceDevice);
        alice->setPassword("pw-1234");
        alice->set("sta01_name", "ありす");
        alice->set("sta02_col", 12);
        // Gives sta8_1 to sta8_5 the values 1 to 5, so the later read of sta8_3 expects 3.
        for (int k = 1; k <= 5; ++k) alice->set("sta8_" + std::to_string(k), k);
        aliceClient = std::make_unique<RemoteCloud>(TestServer::options());
        // Starts as an error, so a callback that never runs fails the assertion instead of looking
        // like success.
        std::optional<CloudError> err{CloudError(0, "not run")};
        aliceClient->signUp(alice, [&](const std::optional<CloudError>& e) { err = e; });
        drain();
        ASSERT_EQ(err, std::nullopt);
        aliceRank = CloudRecord::make("rank00");
        aliceRank->set("01id", aliceDevice);
        // The client's field names that begin with a digit are read over REST with an f in front:
        // 11col here is f11col in the tests, while sta01_name keeps its name.
        aliceRank->set("02week", "2024/05/06");
        aliceRank->set("03name", "ありす");
        aliceRank->set("11col", 40);
        // The sign-up has cleared err, so it is set to an error again before the save.
        err = CloudError(0, "not run");
        aliceClient->save(aliceRank, [&](const std::optional<CloudError>& e) { err = e; });
        drain();
        ASSERT_EQ(err, std::nullopt);
        auto [bobId, bobSession] = TestServer::signUp("b7d1e2f0-0000-4000-8000-00000000b0b0");
        ASSERT_FALSE(bobSession.empty());
        // Keeps the session token, not the user id: it is what TestServer::rest takes as its
        // session argument.
        bob = bobSession;
    }
    void TearDown() override {
        // The client goes before the queue is cleared, so nothing it might queue while closing is
        // left for the next test. After a skipped SetUp the pointer is still null, and reset does
        // nothing.
        aliceClient.reset();
        eng::FrameQueue::clear();
    }
    // Repeats until nothing is pending, because a callback may queue more work. The callbacks
    // write to local variables by reference, so a caller drains before those go out of scope.
    static void drain() {
        while (eng::FrameQueue::pending() > 0) eng::FrameQueue::runPending();
    }

    const std::string aliceDevice = "a11ce5e7-1d2c-4b3a-9f8e-7d6c5b4a3921";
    CloudUserPtr alice;
    CloudRecordPtr aliceRank;
    std::unique_ptr<RemoteCloud> aliceClient;
    std::string bob;
};

}  // namespace

// Sends every read in the list as Bob and then with no session, and searches the raw reply for the
// id. Status codes are not looked at, so an error message that quotes the id fails just as a
// returned row does.
TEST_F(ServerSafety, NoOtherAccountReadsADeviceId) {
    const std::string a = alice->objectId(), r = aliceRank->objectId();
    const std::string byName = urlEncode(json{{"username", aliceDevice}}.dump());
    // This filter holds only the first five characters of the id, so a reply that merely echoed it
    // would be caught by the shorter search below, not by the full one.
    const std::string byPrefix = urlEncode(json{{"username", {{"$regex", "^a11ce"}}}}.dump());
    const std::string byKey = urlEncode(json{{"f01id", aliceDevice}}.dump());
    // Reaches the user name indirectly: the inner query picks the user by name, and the outer one
    // asks for the ranking records which that user owns.
    const std::string byOwnerName =
        urlEncode(json{{"owner", {{"$inQuery", {{"className", "_User"}, {"where", {{"username", aliceDevice}}}}}}}}.dump());
    // Covers listing, fetching by id, filtering, counting, sorting and following the owner
    // pointer, as well as the session routes. A user is asked for through both /users and
    // /classes/_User, since the server answers on either path.
    const std::vector<std::string> reads = {
        "/classes/_User",
        "/classes/_User?keys=username",
        "/classes/_User/" + a,
        "/users/" + a,
        "/classes/_User?where=" + byName,
        "/classes/_User?where=" + byPrefix,
        "/classes/_User?count=1&where=" + byPrefix,
        "/classes/_User?order=username",
        "/classes/rank00",
        "/classes/rank00?include=owner",
        "/classes/rank00?include=*",
        "/classes/rank00/" + r + "?include=owner",
        "/classes/rank00?keys=owner.username&include=owner",
        "/classes/rank00?where=" + byKey,
        "/classes/rank00?where=" + byOwnerName,
        "/classes/_Session",
        "/sessions",
    };
    for (const std::string& who : {bob, std::string()}) {
        for (const auto& path : reads) {
            SCOPED_TRACE((who.empty() ? "nobody signed in: " : "bob: ") + path);
            auto reply = TestServer::rest("GET", path, who);
            EXPECT_EQ(reply.text.find(aliceDevice), std::string::npos) << reply.text;
            // Also catches a shortened id, which the search for the whole string would miss.
            EXPECT_EQ(reply.text.find("a11ce"), std::string::npos) << reply.text;
        }
    }
    // What others do see: her name and team, for the opponent search, and her ranking record.
    auto users = TestServer::rest("GET", "/classes/_User/" + a, bob);
    // A missing field falls back to the default and fails, so this also proves that the fields
    // meant to be public have not been hidden along with the id.
    EXPECT_EQ(users.body.value("sta01_name", ""), "ありす");
    EXPECT_EQ(users.body.value("sta8_3", 0), 3);
    auto rank = TestServer::rest("GET", "/classes/rank00/" + r, bob);
    EXPECT_EQ(rank.body.value("f11col", 0), 40);
    // Her "01id" is the one-way key her own client can still find her record by.
    EXPECT_EQ(rank.body.value("f01id", ""), CloudIds::rankKey(aliceDevice));

    // Nor does any log of the server hold it.
    for (const auto& e : std::filesystem::recursive_directory_iterator(TestServer::dir())) {
        const auto p = e.path();
        // Leaves out directories and everything under a pg directory.
        if (!e.is_regular_file() || p.string().find("/pg/") != std::string::npos) continue;
        // A file counts as a log if it ends in .log, wherever it lies, or if it sits directly in a
        // directory named logs, whatever its extension.
        if (p.extension() != ".log" && p.parent_path().filename() != "logs") continue;
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str().find(aliceDevice), std::string::npos) << p;
    }
}

// Tries to change or delete Alice's records, first as Bob and then with no session, and afterwards
// checks with the master key that her values and rights are as they were. It then checks that
// rights and owner sent along with a new record or account are not taken over.
TEST_F(ServerSafety, NoOneWritesAnotherPlayersRecords) {
    const std::string a = alice->objectId(), r = aliceRank->objectId();
    const json score = {{"f11col", 99999}};
    const json name = {{"sta01_name", "ぼぶ"}};
    const json publicAcl = {{"ACL", {{"*", {{"read", true}, {"write", true}}}}}};
    for (const std::string& who : {bob, std::string()}) {
        SCOPED_TRACE(who.empty() ? "nobody signed in" : "bob");
        // A request that gets no answer has status 0, so it fails this check rather than passing
        // for a refusal.
        EXPECT_GE(TestServer::rest("PUT", "/classes/rank00/" + r, who, &score).status, 400);
        EXPECT_GE(TestServer::rest("PUT", "/classes/rank00/" + r, who, &publicAcl).status, 400);
        EXPECT_GE(TestServer::rest("DELETE", "/classes/rank00/" + r, who).status, 400);
        EXPECT_GE(TestServer::rest("PUT", "/users/" + a, who, &name).status, 400);
        EXPECT_GE(TestServer::rest("PUT", "/classes/_User/" + a, who, &name).status, 400);
        EXPECT_GE(TestServer::rest("DELETE", "/users/" + a, who).status, 400);
    }
    // Reads the stored record, so a write that was refused in the reply but still carried out
    // would show.
    auto now = TestServer::rest("GET", "/classes/rank00/" + r, "master");
    EXPECT_EQ(now.body.value("f11col", 0), 40);
    EXPECT_EQ(TestServer::rest("GET", "/users/" + a, "master").body.value("sta01_name", ""), "ありす");

    // A record Bob creates is Bob's, whatever owner and rights he sends; and a record whose owner
    // asks for public write still gets owner-only rights.
    json forged = {{"f02week", "2024/05/06"}, {"f11col", 1},
                   {"owner", {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", a}}},
                   {"ACL", {{"*", {{"read", true}, {"write", true}}}, {a, {{"read", true}, {"write", true}}}}}};
    // The body names Alice as owner and grants write to her and to everyone, while the session is
    // Bob's.
    auto made = TestServer::rest("POST", "/classes/rank00", bob, &forged);
    ASSERT_EQ(made.status, 201) << made.text;
    auto stored = TestServer::rest("GET", "/classes/rank00/" + made.body.value("objectId", ""), "master");
    EXPECT_NE(stored.body["owner"].value("objectId", ""), a);
    EXPECT_FALSE(stored.body["ACL"].contains(a)) << stored.text;
    EXPECT_FALSE(stored.body["ACL"]["*"].value("write", false)) << stored.text;
    // Compares the whole ACL, so one extra entry or right fails. It also shows that the publicAcl
    // updates above changed nothing.
    EXPECT_EQ(TestServer::rest("GET", "/classes/rank00/" + r, "master").body["ACL"],
              (json{{"*", {{"read", true}}}, {a, {{"read", true}, {"write", true}}}}));

    // Signing up with rights of one's own choosing gives the same rights as everyone's.
    json open = {{"username", "c0ffee00-0000-4000-8000-000000000c0c"}, {"password", "pw"},
                 {"ACL", {{"*", {{"read", true}, {"write", true}}}}}};
    auto carol = TestServer::rest("POST", "/users", "", &open);
    ASSERT_EQ(carol.status, 201) << carol.text;
    const std::string c = carol.body.value("objectId", "");
    // Bob's rename would go through if the public write right sent at sign-up had been kept.
    EXPECT_GE(TestServer::rest("PUT", "/users/" + c, bob, &name).status, 400);
    EXPECT_EQ(TestServer::rest("GET", "/users/" + c, "master").body["ACL"],
              (json{{"*", {{"read", true}}}, {c, {{"read", true}, {"write", true}}}}));
}

TEST_F(ServerSafety, ClientsCreateNoClassesAndNoFields) {
    const json thing = {{"text", "spam"}};
    EXPECT_GE(TestServer::rest("POST", "/classes/NewThing", bob, &thing).status, 400);
    // The class exists and the week is valid, which leaves the unknown field as the reason for a
    // refusal.
    const json extra = {{"f02week", "2024/05/06"}, {"surprise", 1}};
    EXPECT_GE(TestServer::rest("POST", "/classes/rank00", bob, &extra).status, 400);
    const json schema = {{"className", "Other"}, {"fields", {{"x", {{"type", "String"}}}}}};
    EXPECT_GE(TestServer::rest("POST", "/schemas/Other", bob, &schema).status, 400);
    // vrec holds the version number that the game reads from "and", so a client must not be able
    // to add a record there.
    const json version = {{"and", 99}};
    EXPECT_GE(TestServer::rest("POST", "/classes/vrec", bob, &version).status, 400);
    // Looks at the server's own class list, in case a refused request had still left its class
    // behind.
    auto classes = TestServer::rest("GET", "/schemas", "master");
    for (const auto& c : classes.body["results"]) {
        EXPECT_NE(c.value("className", ""), "NewThing");
        EXPECT_NE(c.value("className", ""), "Other");
    }
}

TEST_F(ServerSafety, ImpossibleScoresAreRefused) {
    // Pairs accepted and refused values around each limit: 0 and 100000000 pass, -1 and 100000001
    // do not. For the week, 2024/04/29 is a real Monday, 2024/05/07 a Tuesday and 2024/02/30 no
    // day at all. The accepted rows guard against a server that simply refuses everything.
    const struct {
        const char* what;
        json fields;
        bool ok;
    } cases[] = {
        {"zero", {{"f11col", 0}, {"f12ver", 0}}, true},
        {"the highest possible", {{"f11col", 100000000}}, true},
        {"negative", {{"f11col", -1}}, false},
        {"negative versus", {{"f12ver", -30}}, false},
        {"above 100,000,000", {{"f11col", 100000001}}, false},
        {"not whole", {{"f12ver", 1.5}}, false},
        {"a Tuesday", {{"f02week", "2024/05/07"}, {"f11col", 1}}, false},
        {"no such day", {{"f02week", "2024/02/30"}, {"f11col", 1}}, false},
        {"not a date", {{"f02week", "this week"}}, false},
        {"a Monday", {{"f02week", "2024/04/29"}, {"f11col", 1}}, true},
        {"a device id in 01id", {{"f01id", "b7d1e2f0-0000-4000-8000-00000000b0b0"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json body = c.fields;
        // Fills in a valid week where the case gives none, so that only the value under test can
        // cause the refusal.
        if (!body.contains("f02week")) body["f02week"] = "2024/05/06";
        auto made = TestServer::rest("POST", "/classes/rank00", bob, &body);
        EXPECT_EQ(made.status == 201, c.ok) << made.text;
    }
    // An update is checked as much as a new record.
    const json bad = {{"f11col", -5}};
    // Sent with the master key, so the refusal comes from the value check and not from missing
    // rights.
    EXPECT_GE(TestServer::rest("PUT", "/classes/rank00/" + aliceRank->objectId(), "master", &bad).status, 400);
    aliceRank->set("11col", 200000000);
    // Starts empty, unlike in SetUp, because here an error is expected: a callback that never runs
    // then fails the assertion.
    std::optional<CloudError> err;
    aliceClient->save(aliceRank, [&](const std::optional<CloudError>& e) { err = e; });
    drain();
    ASSERT_TRUE(err);
    EXPECT_EQ(err->code(), CloudError::BadValue);
}
