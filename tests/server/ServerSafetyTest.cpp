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
#include "engine/Log.h"

using nlohmann::json;

namespace {

// Escapes a where-clause for use in a URL, working on bytes, so a Japanese character becomes
// several escapes.
std::string urlEncode(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
            out += static_cast<char>(c);
        else {
            // Room for '%', two hex digits and the closing NUL; an unsigned char never needs a
            // third digit.
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        }
    }
    return out;
}

// Starts each test from a wiped server with two accounts. Alice is signed up through the game's
// own client and has a ranking record for this week with 40 points; Bob exists only as a session
// token for raw REST calls. The tests then compare what Bob, nobody, Alice or the master key may
// do with her data.
struct ServerSafety : ::testing::Test {
    void SetUp() override {
        MOFU_NEED_SERVER();
        TestServer::wipe();
        // Alice plays as the game does: her device id is her user name, her ranking record carries
        // "01id" = that name as the game sets it.
        alice = CloudUser::make();
        alice->setUserName(aliceDevice);
        alice->setPassword("pw-1234");
        alice->set("sta01_name", "ありす");
        alice->set("sta02_col", 12);
        for (int k = 1; k <= 5; ++k) alice->set("sta8_" + std::to_string(k), k);
        aliceClient = std::make_unique<RemoteCloud>(TestServer::options());
        // Starts as an error, so a callback that never runs fails the check below instead of
        // passing for success. The later calls that expect success reset it for the same reason.
        std::optional<CloudError> err{CloudError(0, "not run")};
        aliceClient->signUp(alice, [&](const std::optional<CloudError>& e) { err = e; });
        // The callback writes to the local err by reference, so the queue has to be emptied before
        // err is read and before it goes out of scope.
        drain();
        ASSERT_EQ(err, std::nullopt);
        // The client's field names lack the "f" that the server's carry: "11col" set here is read
        // over REST as "f11col". The user fields have the same name on both sides.
        aliceRank = CloudRecord::make("rank00");
        aliceRank->set("01id", aliceDevice);
        aliceRank->set("02week", TestServer::monday());
        aliceRank->set("03name", "ありす");
        aliceRank->set("11col", 40);
        aliceRank->set("12ver", 0);
        err = CloudError(0, "not run");
        aliceClient->save(aliceRank, [&](const std::optional<CloudError>& e) { err = e; });
        drain();
        ASSERT_EQ(err, std::nullopt);
        // A second login, over plain REST, gives a token with which a test can send requests as
        // Alice that the game's client would not make.
        const json login = {{"username", aliceDevice}, {"password", "pw-1234"}};
        aliceSession = TestServer::rest("POST", "/login", "", &login).body.value("sessionToken", "");
        ASSERT_FALSE(aliceSession.empty());
        auto [bobId, bobSession] = TestServer::signUp("b7d1e2f0-0000-4000-8000-00000000b0b0");
        ASSERT_FALSE(bobSession.empty());
        bob = bobSession;
    }
    // The client goes first and the queue is cleared after it, so that callbacks left over from
    // this test do not run in a later one, when the locals they refer to are gone.
    void TearDown() override {
        aliceClient.reset();
        eng::FrameQueue::clear();
    }
    // Runs the queue until nothing is pending. One pass may not be enough, as a callback can queue
    // more work.
    static void drain() {
        while (eng::FrameQueue::pending() > 0) eng::FrameQueue::runPending();
    }

    // The reading test also searches for the start of this id, "a11ce"; change the two together.
    const std::string aliceDevice = "a11ce5e7-1d2c-4b3a-9f8e-7d6c5b4a3921";
    CloudUserPtr alice;
    CloudRecordPtr aliceRank;
    std::unique_ptr<RemoteCloud> aliceClient;
    // Both are session tokens, passed to TestServer::rest as the caller; an empty string there
    // stands for nobody signed in.
    std::string bob, aliceSession;
};

}  // namespace

// Tries to get the device id out by listing, by object id, by choosing keys, by sorting, by
// filtering and by following the owner pointer. The status does not matter here, only the reply
// text, so an error message that repeats the id from the filter fails as well.
TEST_F(ServerSafety, NoOtherAccountReadsADeviceId) {
    const std::string a = alice->objectId(), r = aliceRank->objectId();
    const std::string byName = urlEncode(json{{"username", aliceDevice}}.dump());
    const std::string byPrefix = urlEncode(json{{"username", {{"$regex", "^a11ce"}}}}.dump());
    const std::string byKey = urlEncode(json{{"f01id", aliceDevice}}.dump());
    // Reaches the user name through a relation: it asks for ranking records whose owner matches an
    // inner query on _User, so the filter on the user name is not at the top level.
    const std::string byOwnerName = urlEncode(
        json{{"owner", {{"$inQuery", {{"className", "_User"}, {"where", {{"username", aliceDevice}}}}}}}}.dump());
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
            // The shorter search also catches a reply that holds only the beginning of the id, as
            // an echo of the prefix filter would.
            EXPECT_EQ(reply.text.find("a11ce"), std::string::npos) << reply.text;
        }
    }
    // What others do see: her name and team, for the opponent search, and her ranking record.
    auto users = TestServer::rest("GET", "/classes/_User/" + a, bob);
    // A missing field reads as the default, "" or 0, and fails here. SetUp stored k in sta8_k,
    // hence 3 for sta8_3.
    EXPECT_EQ(users.body.value("sta01_name", ""), "ありす");
    EXPECT_EQ(users.body.value("sta8_3", 0), 3);
    auto rank = TestServer::rest("GET", "/classes/rank00/" + r, bob);
    EXPECT_EQ(rank.body.value("f11col", 0), 40);
    // Her "01id" is the one-way key her own client can still find her record by.
    EXPECT_EQ(rank.body.value("f01id", ""), CloudIds::rankKey(aliceDevice));

    // Nor does any log of the server hold it.
    for (const auto& e : std::filesystem::recursive_directory_iterator(TestServer::dir())) {
        const auto p = e.path();
        // Paths with /pg/ in them are passed over. Of the rest, only files ending in .log or lying
        // directly in a folder named "logs" are searched.
        if (!e.is_regular_file() || p.string().find("/pg/") != std::string::npos) continue;
        if (p.extension() != ".log" && p.parent_path().filename() != "logs") continue;
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str().find(aliceDevice), std::string::npos) << p;
    }
}

// Sends changes and deletions of Alice's two records as Bob and as nobody, then reads the records
// back. The second half looks at creation, where a forged owner or a wide ACL is not refused but
// replaced.
TEST_F(ServerSafety, NoOneWritesAnotherPlayersRecords) {
    const std::string a = alice->objectId(), r = aliceRank->objectId();
    const json score = {{"f11col", 99999}};
    const json name = {{"sta01_name", "ぼぶ"}};
    // Tried apart from the score, since a record that accepted this ACL would let a later write by
    // anyone through.
    const json publicAcl = {{"ACL", {{"*", {{"read", true}, {"write", true}}}}}};
    for (const std::string& who : {bob, std::string()}) {
        SCOPED_TRACE(who.empty() ? "nobody signed in" : "bob");
        EXPECT_GE(TestServer::rest("PUT", "/classes/rank00/" + r, who, &score).status, 400);
        EXPECT_GE(TestServer::rest("PUT", "/classes/rank00/" + r, who, &publicAcl).status, 400);
        EXPECT_GE(TestServer::rest("DELETE", "/classes/rank00/" + r, who).status, 400);
        EXPECT_GE(TestServer::rest("PUT", "/users/" + a, who, &name).status, 400);
        EXPECT_GE(TestServer::rest("PUT", "/classes/_User/" + a, who, &name).status, 400);
        EXPECT_GE(TestServer::rest("DELETE", "/users/" + a, who).status, 400);
    }
    // An error status alone does not prove that nothing was stored, so the master key reads both
    // records back: still the 40 points and the name from SetUp.
    auto now = TestServer::rest("GET", "/classes/rank00/" + r, "master");
    EXPECT_EQ(now.body.value("f11col", 0), 40);
    EXPECT_EQ(TestServer::rest("GET", "/users/" + a, "master").body.value("sta01_name", ""), "ありす");

    // A record Bob creates is Bob's, whatever owner and rights he sends; and a record whose owner
    // asks for public write still gets owner-only rights.
    json forged = {{"f02week", TestServer::monday()},
                   {"f03name", "ぼぶ"},
                   {"f11col", 1},
                   {"f12ver", 0},
                   {"owner", {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", a}}},
                   {"ACL", {{"*", {{"read", true}, {"write", true}}}, {a, {{"read", true}, {"write", true}}}}}};
    // The record itself is acceptable, so 201 is expected; what counts is which owner and ACL the
    // server has stored, not the ones in the body.
    auto made = TestServer::rest("POST", "/classes/rank00", bob, &forged);
    ASSERT_EQ(made.status, 201) << made.text;
    auto stored = TestServer::rest("GET", "/classes/rank00/" + made.body.value("objectId", ""), "master");
    // The fixture keeps no object id for Bob, so this checks that the owner is not Alice.
    EXPECT_NE(stored.body["owner"].value("objectId", ""), a);
    EXPECT_FALSE(stored.body["ACL"].contains(a)) << stored.text;
    EXPECT_FALSE(stored.body["ACL"]["*"].value("write", false)) << stored.text;
    // Compares the whole ACL, so an extra entry fails too: everyone reads, only the owner writes.
    EXPECT_EQ(TestServer::rest("GET", "/classes/rank00/" + r, "master").body["ACL"],
              (json{{"*", {{"read", true}}}, {a, {{"read", true}, {"write", true}}}}));

    // Signing up with rights of one's own choosing gives the same rights as everyone's.
    json open = {{"username", "c0ffee00-0000-4000-8000-000000000c0c"},
                 {"password", "pw"},
                 {"ACL", {{"*", {{"read", true}, {"write", true}}}}}};
    auto carol = TestServer::rest("POST", "/users", "", &open);
    ASSERT_EQ(carol.status, 201) << carol.text;
    const std::string c = carol.body.value("objectId", "");
    // Carol asked for public write at sign-up; Bob's attempt must fail all the same.
    EXPECT_GE(TestServer::rest("PUT", "/users/" + c, bob, &name).status, 400);
    EXPECT_EQ(TestServer::rest("GET", "/users/" + c, "master").body["ACL"],
              (json{{"*", {{"read", true}}}, {c, {{"read", true}, {"write", true}}}}));
}

TEST_F(ServerSafety, ClientsCreateNoClassesAndNoFields) {
    const json thing = {{"text", "spam"}};
    EXPECT_GE(TestServer::rest("POST", "/classes/NewThing", bob, &thing).status, 400);
    // Apart from "surprise" this is an ordinary record of the kind Bob may create, so the unknown
    // field is what gets it refused.
    const json extra = {{"f02week", TestServer::monday(-1)},
                        {"f03name", "ぼぶ"},
                        {"f11col", 1},
                        {"f12ver", 0},
                        {"surprise", 1}};
    EXPECT_GE(TestServer::rest("POST", "/classes/rank00", bob, &extra).status, 400);
    const json schema = {{"className", "Other"}, {"fields", {{"x", {{"type", "String"}}}}}};
    EXPECT_GE(TestServer::rest("POST", "/schemas/Other", bob, &schema).status, 400);
    const json version = {{"and", 99}};
    EXPECT_GE(TestServer::rest("POST", "/classes/vrec", bob, &version).status, 400);
    // A refused request could still have left its class behind, so the schema list is read with
    // the master key as well.
    auto classes = TestServer::rest("GET", "/schemas", "master");
    for (const auto& c : classes.body["results"]) {
        EXPECT_NE(c.value("className", ""), "NewThing");
        EXPECT_NE(c.value("className", ""), "Other");
    }
}

TEST_F(ServerSafety, ImpossibleScoresAreRefused) {
    // Each case lays its fields over a valid record, and null removes a field. The limits are
    // tested from both sides: 0 passes and -1 fails, 100000000 passes and 100000001 fails. The
    // name with a NUL needs its length given, as the string would otherwise end at "a".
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
        {"a Tuesday", {{"f02week", "2024/05/07"}}, false},
        {"no such day", {{"f02week", "2024/02/30"}}, false},
        {"not a date", {{"f02week", "this week"}}, false},
        {"a Monday a year ahead", {{"f02week", TestServer::monday(50)}}, true},
        {"a Monday in 2999", {{"f02week", "2999/01/07"}}, false},
        {"a Monday in 1900", {{"f02week", "1900/01/01"}}, false},
        {"a Monday two years back", {{"f02week", TestServer::monday(-104)}}, false},
        {"a name of 17 characters", {{"f03name", "あいうえおかきくけこさしすせそたち"}}, false},
        {"a name with a NUL", {{"f03name", std::string("a\0b", 3)}}, false},
        {"no name", {{"f03name", nullptr}}, false},
    };
    // Each case is the first record of its own week: an account has one record a week.
    int week = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // week++ gives the first case last week, the second the week before, and so on to 16 weeks
        // back. Cases with a date of their own replace it. Without the step, the second accepted
        // record would fail for being a duplicate rather than for its values.
        json body = {{"f02week", TestServer::monday(-week++)}, {"f03name", "ぼぶ"}, {"f11col", 0}, {"f12ver", 0}};
        for (const auto& [k, v] : c.fields.items()) {
            if (v.is_null())
                body.erase(k);
            else
                body[k] = v;
        }
        auto made = TestServer::rest("POST", "/classes/rank00", bob, &body);
        // Exactly 400: a server error of 500 would not count as a refusal.
        EXPECT_EQ(made.status, c.ok ? 201 : 400) << made.text;
    }
    // An update is checked as much as a new record.
    const json bad = {{"f11col", -5}};
    // The master key rules out missing rights as the reason, so the refusal must come from the
    // value.
    EXPECT_GE(TestServer::rest("PUT", "/classes/rank00/" + aliceRank->objectId(), "master", &bad).status, 400);
    aliceRank->set("11col", 200000000);
    // Empty this time, because an error is what is expected: a callback that never ran would leave
    // it empty and fail the ASSERT below.
    std::optional<CloudError> err;
    aliceClient->save(aliceRank, [&](const std::optional<CloudError>& e) { err = e; });
    drain();
    ASSERT_TRUE(err);
    // The refusal has to reach the game's own client as BadValue, not merely as some failure.
    EXPECT_EQ(err->code(), CloudError::BadValue);
}

// Follows one week through: Bob claims it with Alice's key, Alice uploads twice through the game's
// client, then Bob, Alice and the master key each try to break the rule of one record for each
// account and week.
TEST_F(ServerSafety, NoAccountCanTakeAnothersRankingWeek) {
    // Bob writes next week's record first, carrying Alice's key (every key is readable in the
    // ranking) and the highest score.
    const std::string next = TestServer::monday(1);
    const std::string aliceKey = CloudIds::rankKey(aliceDevice);
    json forged = {{"f01id", aliceKey}, {"f02week", next}, {"f03name", "ありす"}, {"f11col", 100000000}, {"f12ver", 0}};
    auto made = TestServer::rest("POST", "/classes/rank00", bob, &forged);
    ASSERT_EQ(made.status, 201) << made.text;
    const std::string bobRank = made.body.value("objectId", "");
    // The creation succeeds, but the key Bob sent is not the one stored. The rest of the test
    // depends on that: with her key on his record, Alice's upload would find or collide with it.
    EXPECT_NE(TestServer::rest("GET", "/classes/rank00/" + bobRank, "master").body.value("f01id", ""), aliceKey);

    // Alice's upload, as the game makes it, finds no record of hers and creates one; her saves to it
    // go through, and the ranking shows her own points under her key.
    std::vector<CloudRecordPtr> found;
    std::optional<CloudError> err{CloudError(0, "not run")};
    // Asks with the plain device id, as the game does, although the server keeps only the key made
    // from it. Bob's record must not turn up.
    aliceClient->find(CloudQuery("rank00").equalTo("01id", aliceDevice).equalTo("02week", next),
                      [&](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& rows) {
                          err = e;
                          found = rows;
                      });
    drain();
    ASSERT_EQ(err, std::nullopt);
    EXPECT_TRUE(found.empty());
    auto mine = CloudRecord::make("rank00");
    mine->set("01id", aliceDevice);
    mine->set("02week", next);
    mine->set("03name", "ありす");
    mine->set("11col", 30);
    mine->set("12ver", 0);
    err = CloudError(0, "not run");
    aliceClient->save(mine, [&](const std::optional<CloudError>& e) { err = e; });
    drain();
    ASSERT_EQ(err, std::nullopt);
    // The same record object is saved again, which must update the stored record: a second
    // creation for this week would be refused, as shown further down.
    mine->set("11col", 60);
    err = CloudError(0, "not run");
    aliceClient->save(mine, [&](const std::optional<CloudError>& e) { err = e; });
    drain();
    EXPECT_EQ(err, std::nullopt);
    const std::string byAlice = urlEncode(json{{"f01id", aliceKey}, {"f02week", next}}.dump());
    auto hers = TestServer::rest("GET", "/classes/rank00?where=" + byAlice, bob);
    // Exactly one row under her key and week, so neither Bob's record nor a second one of hers is
    // there. The 60 checked next is her second save, not the first 30.
    ASSERT_EQ(hers.body["results"].size(), 1u) << hers.text;
    EXPECT_EQ(hers.body["results"][0].value("f11col", 0), 60);

    // Nor can Bob move his record onto her key afterwards, or anyone give her a second record.
    const json takeOver = {{"f01id", aliceKey}};
    // It is Bob's own record and session, so he has the right to write; the key field itself is
    // what he may not set.
    EXPECT_EQ(TestServer::rest("PUT", "/classes/rank00/" + bobRank, bob, &takeOver).status, 400);
    json second = {{"f02week", next}, {"f03name", "ありす"}, {"f11col", 1}, {"f12ver", 1}};
    // Sent with Alice's own session and no key in the body, so the server has to recognise the
    // duplicate from the account and the week.
    auto again = TestServer::rest("POST", "/classes/rank00", aliceSession, &second);
    EXPECT_EQ(again.status, 400) << again.text;
    // 137 is Parse's code for a duplicate value, which tells this refusal from one for a bad
    // field.
    EXPECT_EQ(again.body.value("code", 0), 137) << again.text;
    // The operator cannot either: the rule is the database's.
    second["owner"] = {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", alice->objectId()}};
    // The master key belongs to no account, so the body names Alice as owner to make the record
    // collide with hers.
    EXPECT_EQ(TestServer::rest("POST", "/classes/rank00", "master", &second).status, 400);
}

// Alice writes to her own account with her own session, so a refusal is about the value and not
// about rights. The accepted cases come first and are really stored, which gives the refused ones
// a known state to leave untouched.
TEST_F(ServerSafety, UserFieldsOthersReadAreChecked) {
    const std::string path = "/users/" + alice->objectId();
    const std::string session = aliceSession;
    // Launches are tried on both sides of the limit, 10000 and 10001. The last case uses Parse's
    // Delete operation, which removes a field instead of storing a value, so a check that looks
    // only at new values would miss it.
    const struct {
        const char* what;
        json fields;
        bool ok;
    } cases[] = {
        {"the game's own values",
         {{"sta01_name", "新規の猫使い"}, {"sta02_col", 13}, {"sta8_5", 20}, {"sta10_tut", 108}},
         true},
        {"a survey answer", {{"sta05_ans", "アイテムとか欲しいな"}}, true},
        {"launches", {{"sta00_act", 10000}, {"sta00_code", 12}}, true},
        {"a name of 6,000,000 characters", {{"sta01_name", std::string(6000000, 'x')}}, false},
        {"an empty name", {{"sta01_name", ""}}, false},
        {"a name with a NUL", {{"sta01_name", std::string("a\0b", 3)}}, false},
        {"a name that is a number", {{"sta01_name", 5}}, false},
        {"team id 999", {{"sta8_2", 999}}, false},
        {"team id 0", {{"sta8_1", 0}}, false},
        {"team id as text", {{"sta8_1", "3"}}, false},
        {"10^18 collect games", {{"sta02_col", 1e18}}, false},
        {"negative versus games", {{"sta02_ver", -1}}, false},
        {"launches past 10000", {{"sta00_act", 10001}}, false},
        {"a tutorial step past the end", {{"sta10_tut", 1000}}, false},
        {"a made-up survey answer", {{"sta05_ans", "ばーか"}}, false},
        {"removing the team", {{"sta8_1", {{"__op", "Delete"}}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = TestServer::rest("PUT", path, session, &c.fields);
        // The reply is cut to 200 characters so that a failure does not print a name of millions
        // of characters.
        EXPECT_EQ(r.status, c.ok ? 200 : 400) << r.text.substr(0, 200);
    }
    // What others read is still the last good save.
    auto now = TestServer::rest("GET", "/classes/_User/" + alice->objectId(), bob);
    // The name comes from the first case and outlived four bad ones; sta8_1 and sta8_2 still hold
    // SetUp's 1 and 2 after 999, 0, text and a deletion.
    EXPECT_EQ(now.body.value("sta01_name", ""), "新規の猫使い");
    EXPECT_EQ(now.body.value("sta8_2", 0), 2);
    EXPECT_EQ(now.body.value("sta8_1", 0), 1);
    // A sign-up is checked as much.
    json signup = {{"username", "5e11e000-0000-4000-8000-000000000005"}, {"password", "pw"}, {"sta8_1", 999}};
    // Signing up creates the account by another route than the updates above, so team id 999 is
    // tried there too.
    EXPECT_EQ(TestServer::rest("POST", "/users", "", &signup).status, 400);
}

// Sends each call as nobody, as Bob and as Alice. Her session matters for the two PUTs at the end
// of the table: the record is hers, so only a rule about the fields can refuse them.
TEST_F(ServerSafety, WhatTheGameDoesNotUseIsClosed) {
    const json install = {{"deviceType", "android"}, {"installationId", "0f0f0f0f-0000-4000-8000-000000000001"}};
    const json role = {{"name", "admins"}, {"ACL", {{"*", {{"read", true}}}}}};
    const json session = {{"sessionToken", "r:0123456789abcdef0123456789abcdef"}};
    const json batch = {{"requests", {{{"method", "GET"}, {"path", "/parse/classes/rank00"}}}}};
    // Deleting the score or the week would leave a ranking record without it, which a check of new
    // values alone does not catch.
    const json score = {{"f11col", {{"__op", "Delete"}}}};
    const json week = {{"f02week", {{"__op", "Delete"}}}};
    // body points at the json objects above, which must outlive the table; null means a request
    // without a body.
    const struct {
        const char* method;
        std::string path;
        const json* body;
    } calls[] = {
        {"POST", "/classes/_Installation", &install},
        {"POST", "/installations", &install},
        {"POST", "/classes/_Role", &role},
        {"POST", "/roles", &role},
        {"POST", "/classes/_Session", &session},
        {"POST", "/sessions", &session},
        {"POST", "/batch", &batch},
        {"GET", "/config", nullptr},
        {"GET", "/schemas", nullptr},
        {"POST", "/functions/adminSeed", &batch},
        {"PUT", "/classes/rank00/" + aliceRank->objectId(), &score},
        {"PUT", "/classes/rank00/" + aliceRank->objectId(), &week},
    };
    for (const std::string& who : {std::string(), bob, aliceSession}) {
        for (const auto& c : calls) {
            SCOPED_TRACE(std::string(who.empty() ? "nobody: " : "signed in: ") + c.method + " " + c.path);
            auto r = TestServer::rest(c.method, c.path, who, c.body);
            EXPECT_GE(r.status, 400) << r.text;
            // A refusal has to be deliberate: a request that makes the server fail with a 5xx does
            // not pass.
            EXPECT_LT(r.status, 500) << r.text;
        }
    }
    for (const char* cls : {"_Installation", "_Role"}) {
        auto n = TestServer::rest("GET", std::string("/classes/") + cls + "?count=1&limit=0", "master");
        // The default of -1 keeps a reply without a count from passing for an empty class.
        EXPECT_EQ(n.body.value("count", -1), 0) << cls << ": " << n.text;
    }
    auto kept = TestServer::rest("GET", "/classes/rank00/" + aliceRank->objectId(), "master");
    EXPECT_EQ(kept.body.value("f11col", 0), 40);
    EXPECT_EQ(kept.body.value("f02week", ""), TestServer::monday());
}

// Stands outside the fixture, as no account is needed: the login is turned away because of the
// application id or key. Each round makes a client with one of the two wrong, logs in three times
// and expects one line on stderr but an error for every login.
TEST(ServerKeys, ARefusedApplicationIdOrKeyIsSaidOnceOnStderr) {
    MOFU_NEED_SERVER();
    for (const bool wrongId : {true, false}) {
        SCOPED_TRACE(wrongId ? "a wrong application id" : "a wrong client key");
        auto o = TestServer::options();
        (wrongId ? o.appId : o.clientKey) = "shop1";
        // A new client each round. The second must print its own line, so the message is held to
        // once for each client, not once for the whole process.
        RemoteCloud client(o);
        std::vector<std::optional<CloudError>> got;
        eng::Log::toStderr(true);  // whatever an earlier test asked of the log
        ::testing::internal::CaptureStderr();
        // The logins go one after another: each waits for its own callback before the next starts,
        // so the second and third are sent when the first refusal is already known.
        for (int i = 0; i < 3; ++i) {
            client.logIn("a11ce5e7-1d2c-4b3a-9f8e-7d6c5b4a3921", "pw-1234",
                         [&](const std::optional<CloudError>& e) { got.push_back(e); });
            while (got.size() < static_cast<size_t>(i + 1)) eng::FrameQueue::runPending();
        }
        // Capturing ends before the checks, because a failing ASSERT returns at once and would
        // leave stderr captured for the tests that follow.
        const std::string said = ::testing::internal::GetCapturedStderr();
        eng::FrameQueue::clear();
        size_t n = 0;
        // Counts the occurrences by searching again from one character past the last hit. The same
        // wording is expected for a wrong key as for a wrong id.
        for (size_t at = said.find("the server refused the application id"); at != std::string::npos;
             at = said.find("the server refused the application id", at + 1))
            ++n;
        EXPECT_EQ(n, 1u) << said;
        // Only for a wrong id must the message quote the value that was refused.
        if (wrongId) {
            EXPECT_NE(said.find("\"shop1\""), std::string::npos) << said;
        }
        // The waiting loop guarantees three entries, so the silent second and third refusals are
        // checked as well: said once in the log, but reported to each caller.
        for (const auto& e : got) {
            ASSERT_TRUE(e);
            EXPECT_EQ(e->code(), CloudError::NoAccess);
        }
    }
}
