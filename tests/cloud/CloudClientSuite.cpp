/*
 * Runs one set of expectations against whichever CloudClient the test parameter makes: accounts,
 * access rights, queries and the delivery of answers. The helpers start an asynchronous call,
 * check that its completion did not run inside the call, then pump eng::FrameQueue until the
 * answer has come, so a test reads as if the client were synchronous. Clients from device() share
 * one place_ but each has its own signed-in user, which lets a test play two phones on the same
 * service. The delivery tests call the client directly and pump the queue themselves, because the
 * moment of the answer is what they measure.
 */
#include "CloudClientSuite.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "cloud/Cloud.h"
#include "engine/FrameQueue.h"

namespace fs = std::filesystem;

// The unavailable hook may be left unset, so it is tested before it is called; a reason it returns
// skips the test. GTEST_SKIP returns from SetUp at that point, before any client is made, and
// TearDown still runs, where resetting an empty client_ does nothing.
void CloudClientSuite::SetUp() {
    FreshProcess::SetUp();
    if (GetParam().unavailable)
        if (auto why = GetParam().unavailable()) GTEST_SKIP() << *why;
    // Has to be set before device(), which passes place_ to the factory.
    place_ = tmp_.str();
    client_ = device();
}

// client_ stays alive while the base class tears down and is destroyed afterwards. Further devices
// are locals of the test body, so they are already gone by now.
void CloudClientSuite::TearDown() {
    FreshProcess::TearDown();
    client_.reset();
}

// Each call gives a new client on the same place_: it sees the accounts and records of the others
// but starts with nobody signed in.
std::unique_ptr<CloudClient> CloudClientSuite::device() { return GetParam().make(place_); }

// Runs frames until the queue is empty and returns how many it took, which
// LateAnswersWaitTheirFramesInOrder uses to measure a delay. The limit ends the loop if work keeps
// queueing more work; entries may then still be pending.
int CloudClientSuite::drain(int maxFrames) {
    int n = 0;
    while (eng::FrameQueue::pending() > 0 && n < maxFrames) {
        eng::FrameQueue::runPending();
        ++n;
    }
    return n;
}

namespace {
// Shared by the calls whose completion carries only an error; nullopt means success. The
// completion writes to locals of this function by reference, so the queue has to be emptied before
// it returns. This loop has no frame limit, unlike drain().
template <class Start>
std::optional<CloudError> runDone(Start start) {
    int calls = 0;
    std::optional<CloudError> got;
    start([&](const std::optional<CloudError>& e) {
        ++calls;
        got = e;
    });
    // Checked before the first frame runs, as afterwards an early completion could not be told
    // from a proper one.
    EXPECT_EQ(calls, 0) << "a completion ran inside the call";
    while (eng::FrameQueue::pending() > 0) eng::FrameQueue::runPending();
    // Catches a lost answer as well as a repeated one. Without it a lost answer would look like
    // success, because got would still be nullopt.
    EXPECT_EQ(calls, 1);
    return got;
}
}  // namespace

std::optional<CloudError> CloudClientSuite::signUp(CloudClient& c, const std::string& name, const std::string& password) {
    auto u = CloudUser::make();
    u->setUserName(name);
    u->setPassword(password);
    return signUp(c, u);
}

// The caller's own object is filled in by the call, so after success a test can read objectId()
// and createDate() from the user it passed.
std::optional<CloudError> CloudClientSuite::signUp(CloudClient& c, const CloudUserPtr& user) {
    return runDone([&](CloudClient::Done d) { c.signUp(user, d); });
}

std::optional<CloudError> CloudClientSuite::logIn(CloudClient& c, const std::string& name, const std::string& password) {
    return runDone([&](CloudClient::Done d) { c.logIn(name, password, d); });
}

std::optional<CloudError> CloudClientSuite::save(CloudClient& c, const CloudRecordPtr& r) {
    return runDone([&](CloudClient::Done d) { c.save(r, d); });
}

// Follows the same steps as runDone, but its completion also carries rows, so it cannot go through
// it. Rows keep the order in which the client delivered them.
std::pair<std::optional<CloudError>, std::vector<CloudRecordPtr>> CloudClientSuite::find(CloudClient& c,
                                                                                         const CloudQuery& q) {
    int calls = 0;
    std::pair<std::optional<CloudError>, std::vector<CloudRecordPtr>> out;
    c.find(q, [&](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& rows) {
        ++calls;
        out = {e, rows};
    });
    EXPECT_EQ(calls, 0) << "a completion ran inside the call";
    drain();
    EXPECT_EQ(calls, 1);
    return out;
}

std::pair<std::optional<CloudError>, long long> CloudClientSuite::count(CloudClient& c, const CloudQuery& q) {
    int calls = 0;
    // Starts at -1, so a call that was never answered cannot pass for a count of zero.
    std::pair<std::optional<CloudError>, long long> out{std::nullopt, -1};
    c.count(q, [&](const std::optional<CloudError>& e, long long n) {
        ++calls;
        out = {e, n};
    });
    EXPECT_EQ(calls, 0) << "a completion ran inside the call";
    drain();
    EXPECT_EQ(calls, 1);
    return out;
}

// Gives the Monday of the current week, moved by a number of weeks, as zero-padded year/month/day
// text. The day is taken in UTC, so the week changes at midnight UTC and not at local midnight.
std::string CloudClientSuite::monday(int weeks) {
    using namespace std::chrono;
    const sys_days today = floor<days>(system_clock::now());
    // Subtracting weekdays gives 0 to 6 days, never a negative number: on a Wednesday it goes back
    // 2 days, on a Sunday 6, on a Monday none. With weeks = -1 a Wednesday therefore ends up 9
    // days back.
    const year_month_day ymd(today - (weekday(today) - Monday) + weeks * days(7));
    char b[16];
    std::snprintf(b, sizeof b, "%04d/%02u/%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return b;
}

// Saves one score record and returns it with its id, so a test can change it and save it again.
// The score is a CloudValue because QueryOperations also stores a text score. A failed save is
// reported under the record's name but does not stop the test.
CloudRecordPtr CloudClientSuite::rank(CloudClient& c, const std::string& name, CloudValue score,
                                      const std::string& week, const char* cls) {
    auto r = CloudRecord::make(cls);
    // As the game's upload: the key of the account that writes it.
    r->set("01id", c.currentUser() ? c.currentUser()->userName() : "id-" + name);
    r->set("02week", week.empty() ? monday() : week);
    r->set("03name", name);
    r->set("11col", std::move(score));
    // Records of other classes start without "12ver"; ASaveWritesOnlyTheFieldsTheRecordHolds
    // depends on that field being absent at first.
    if (std::string(cls) == "rank00") r->set("12ver", 0);  // a ranking record has both scores
    EXPECT_EQ(save(c, r), std::nullopt) << name;
    return r;
}

// Reduces rows to their "03name" texts in row order, so one comparison checks both which records
// matched and how they were sorted.
std::vector<std::string> CloudClientSuite::names(const std::vector<CloudRecordPtr>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r->text("03name"));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Accounts

TEST_P(CloudClientSuite, SignUpSignsInAndLogInChecksThePassword) {
    auto alice = CloudUser::make();
    alice->setUserName("device-alice");
    alice->setPassword("pw-1234");
    alice->set("sta01_name", "ありす");
    ASSERT_EQ(signUp(*client_, alice), std::nullopt);
    EXPECT_TRUE(std::regex_match(alice->objectId(), std::regex("[A-Za-z0-9]{10}"))) << alice->objectId();
    EXPECT_TRUE(std::regex_match(alice->createDate(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << alice->createDate();
    ASSERT_NE(client_->currentUser(), nullptr);
    EXPECT_EQ(client_->currentUser()->objectId(), alice->objectId());

    auto other = device();
    // Making a second device neither signs the first one out nor signs itself in.
    EXPECT_EQ(client_->currentUser()->userName(), "device-alice");
    EXPECT_EQ(other->currentUser(), nullptr);
    auto wrong = logIn(*other, "device-alice", "pw-9999");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->code(), CloudError::LoginFailed);
    // An unknown name gives the same code as a wrong password, so the answer does not tell whether
    // the account exists.
    auto unknown = logIn(*other, "device-nobody", "pw-1234");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->code(), CloudError::LoginFailed);
    EXPECT_EQ(other->currentUser(), nullptr);

    ASSERT_EQ(logIn(*other, "device-alice", "pw-1234"), std::nullopt);
    auto me = other->currentUser();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->objectId(), alice->objectId());
    EXPECT_EQ(me->userName(), "device-alice");
    EXPECT_EQ(me->text("sta01_name"), "ありす");
    // The account's own fields come back with a login, but the password is not among them.
    EXPECT_FALSE(me->has("password"));
}

TEST_P(CloudClientSuite, TakenUserNameIsRefused) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    auto other = device();
    auto again = signUp(*other, "device-alice", "another-pw");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code(), CloudError::UserNameTaken);
    // A refused sign-up leaves the device signed out; it does not fall back to the existing
    // account.
    EXPECT_EQ(other->currentUser(), nullptr);
    // The first account keeps its password.
    EXPECT_EQ(logIn(*other, "device-alice", "pw-1234"), std::nullopt);
}

// Misuse that the client can see for itself is thrown from the call and not delivered to a
// completion. That is why an empty completion can be passed here.
TEST_P(CloudClientSuite, WrongCallsThrowAtOnce) {
    auto nameless = CloudUser::make();
    nameless->setPassword("pw");
    try {
        client_->signUp(nameless, {});
        FAIL() << "no throw";
    } catch (const CloudError& e) {
        EXPECT_EQ(e.code(), CloudError::BadValue);
    }
    try {
        // A user that has not signed up cannot be created through save(); signUp() has to come
        // first.
        client_->save(CloudUser::make(), {});
        FAIL() << "no throw";
    } catch (const CloudError& e) {
        EXPECT_EQ(e.code(), CloudError::NotSignedUp);
    }
    // A call that throws must not leave anything queued behind it.
    EXPECT_EQ(eng::FrameQueue::pending(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Access rights

TEST_P(CloudClientSuite, AnotherAccountReadsButCannotWrite) {
    auto alice = CloudUser::make();
    alice->setUserName("device-alice");
    alice->setPassword("pw-1234");
    CloudAcl acl;
    acl.setPublicRead(true);
    acl.setOwnerWrite(true);
    alice->setAcl(acl);
    ASSERT_EQ(signUp(*client_, alice), std::nullopt);
    // Saving works here because signUp() has already given alice an account; the same call on a
    // fresh CloudUser throws NotSignedUp.
    alice->set("sta01_name", "ありす");
    ASSERT_EQ(save(*client_, alice), std::nullopt);
    // No access rights are set on this record, so the part about ranks below checks the default:
    // others can read it, but only its writer can change it.
    auto aliceRank = rank(*client_, "ありす", 40, {}, "rank00");

    auto bobDevice = device();
    ASSERT_EQ(signUp(*bobDevice, "device-bob"), std::nullopt);

    auto [e1, users] = find(*bobDevice, CloudQuery(CloudUser::kClassName).equalTo("sta01_name", "ありす"));
    ASSERT_EQ(e1, std::nullopt);
    ASSERT_EQ(users.size(), 1u);
    // This changes only Bob's local copy. The refusal comes from the service when he saves it.
    users[0]->set("sta01_name", "ぼぶ");
    auto denied = save(*bobDevice, users[0]);
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->code(), CloudError::NoAccess);

    auto [e2, ranks] = find(*bobDevice, CloudQuery("rank00"));
    ASSERT_EQ(ranks.size(), 1u);
    ranks[0]->set("11col", 9999);
    auto denied2 = save(*bobDevice, ranks[0]);
    ASSERT_TRUE(denied2);
    EXPECT_EQ(denied2->code(), CloudError::NoAccess);

    // Nothing of Bob's reached the service; Alice still writes her own.
    auto [e3, mine] = find(*client_, CloudQuery("rank00"));
    ASSERT_EQ(mine.size(), 1u);
    // Still 40: the 9999 stayed in Bob's copy of the record.
    EXPECT_EQ(mine[0]->text("11col"), "40");
    auto [e4, stillAlice] = find(*client_, CloudQuery(CloudUser::kClassName).equalTo("userName", "device-alice"));
    ASSERT_EQ(stillAlice.size(), 1u);
    EXPECT_EQ(stillAlice[0]->text("sta01_name"), "ありす");
    aliceRank->set("11col", 41);
    EXPECT_EQ(save(*client_, aliceRank), std::nullopt);
}

TEST_P(CloudClientSuite, PrivateRecordsAndGrantedWriters) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    auto bobDevice = device();
    ASSERT_EQ(signUp(*bobDevice, "device-bob"), std::nullopt);
    // Access is granted by object id, not by user name, so Bob has to be signed up before the
    // record is built.
    const std::string bobId = bobDevice->currentUser()->objectId();

    auto secret = CloudRecord::make("note");
    CloudAcl onlyMe;
    onlyMe.setOwnerRead(true);
    onlyMe.setOwnerWrite(true);
    secret->setAcl(onlyMe);
    secret->set("text", "mine");
    ASSERT_EQ(save(*client_, secret), std::nullopt);

    auto shared = CloudRecord::make("note");
    CloudAcl withBob;
    withBob.setPublicRead(true);
    withBob.setOwnerWrite(true);
    withBob.setWriteAccess(bobId, true);
    shared->setAcl(withBob);
    shared->set("text", "ours");
    ASSERT_EQ(save(*client_, shared), std::nullopt);

    // Counts respect read access: Alice sees both notes, while Bob's count leaves out the private
    // one without reporting an error.
    EXPECT_EQ(count(*client_, CloudQuery("note")).second, 2);
    EXPECT_EQ(count(*bobDevice, CloudQuery("note")).second, 1);
    auto [err, rows] = find(*bobDevice, CloudQuery("note"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->text("text"), "ours");
    rows[0]->set("text", "bob was here");
    EXPECT_EQ(save(*bobDevice, rows[0]), std::nullopt);
    // Bob cannot write a record he cannot even see.
    auto blind = std::make_shared<CloudRecord>(*secret);
    // The copy carries the id of the saved record, so this save aims at Alice's note and does not
    // create a new one. Bob could not have obtained it through find().
    blind->set("text", "overwritten");
    auto refused = save(*bobDevice, blind);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), CloudError::NoAccess);
}

// ---------------------------------------------------------------------------------------------
// Queries

struct QueryCase {
    // Printed when a case fails, and also the key by which QueryOperations drops cases for typed
    // fields, so a renamed case must be renamed there too.
    const char* what;
    std::function<void(CloudQuery&)> build;
    std::vector<std::string> expect;  // "03name" in order
};

// Runs a table of queries over one small set of records. Creation order matters, because it is the
// expected order when no sort is given and it decides ties between equal scores.
TEST_P(CloudClientSuite, QueryOperations) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    // Saved in this order; "11col" of "str7" is the text "7", and "none" has no score at all.
    rank(*client_, "a50", 50);
    rank(*client_, "b30", 30);
    rank(*client_, "c50", 50);
    // The only record from last week, so a condition on "02week" has something to leave out.
    rank(*client_, "d10", 10, monday(-1));
    // With typed fields a number field cannot hold text, so "str7" is not saved and the
    // expectations are cut down to match below.
    const bool mixed = !GetParam().typedFields;
    if (mixed) rank(*client_, "str7", "7");
    // Built by hand because rank() always sets a score.
    auto none = CloudRecord::make(kScores);
    none->set("02week", monday());
    none->set("03name", "none");
    ASSERT_EQ(save(*client_, none), std::nullopt);
    // Has the highest score of all, so it would show up in the results if a query reached beyond
    // its own class.
    auto other = CloudRecord::make("rank01");
    other->set("03name", "otherclass");
    other->set("11col", 99);
    ASSERT_EQ(save(*client_, other), std::nullopt);

    // The sorted cases that span the scores first ask for at least 0, which removes "str7" and
    // "none", so no case depends on how text or a missing score sorts against numbers. Descending
    // order is then a50, c50, b30, d10, and skip(1).limit(2) leaves c50, b30.
    std::vector<QueryCase> cases = {
        {"all of the class, in creation order", [](CloudQuery&) {}, {"a50", "b30", "c50", "d10", "str7", "none"}},
        {"equal integer", [](CloudQuery& q) { q.equalTo("11col", 50); }, {"a50", "c50"}},
        {"equal string", [](CloudQuery& q) { q.equalTo("02week", monday(-1)); }, {"d10"}},
        {"equal never crosses kinds", [](CloudQuery& q) { q.equalTo("11col", "50"); }, {}},
        {"numeric text equals as text", [](CloudQuery& q) { q.equalTo("11col", "7"); }, {"str7"}},
        {"not equal keeps missing and other kinds",
         [](CloudQuery& q) { q.notEqualTo("11col", 50); },
         {"b30", "d10", "str7", "none"}},
        {"not equal string",
         [](CloudQuery& q) { q.notEqualTo("03name", "b30"); },
         {"a50", "c50", "d10", "str7", "none"}},
        {"greater than", [](CloudQuery& q) { q.greaterThan("11col", 30); }, {"a50", "c50"}},
        {"greater or equal", [](CloudQuery& q) { q.greaterThanOrEqualTo("11col", 30); }, {"a50", "b30", "c50"}},
        {"a string is never above a number",
         [](CloudQuery& q) { q.greaterThan("11col", 0); },
         {"a50", "b30", "c50", "d10"}},
        {"conditions all hold",
         [](CloudQuery& q) { q.equalTo("02week", monday()).greaterThan("11col", 20); },
         {"a50", "b30", "c50"}},
        {"descending, ties by creation",
         [](CloudQuery& q) { q.greaterThanOrEqualTo("11col", 0).orderByDescending("11col"); },
         {"a50", "c50", "b30", "d10"}},
        {"descending then ascending on another field",
         [](CloudQuery& q) { q.greaterThanOrEqualTo("11col", 0).orderByDescending("11col").addAscendingOrder("03name"); },
         {"a50", "c50", "b30", "d10"}},
        {"descending then ascending creation",
         [](CloudQuery& q) {
             // Names the tie rule explicitly: a50 was saved before c50, so it comes first among
             // the two scores of 50.
             q.greaterThanOrEqualTo("11col", 0).orderByDescending("11col").addAscendingOrder("createDate");
         },
         {"a50", "c50", "b30", "d10"}},
        {"second key decides a tie",
         [](CloudQuery& q) { q.equalTo("11col", 50).orderByDescending("11col").addDescendingOrder("03name"); },
         {"c50", "a50"}},
        {"ascending",
         [](CloudQuery& q) { q.greaterThanOrEqualTo("11col", 0).orderByAscending("11col"); },
         {"d10", "b30", "a50", "c50"}},
        {"skip and limit",
         [](CloudQuery& q) { q.greaterThanOrEqualTo("11col", 0).orderByDescending("11col").skip(1).limit(2); },
         {"c50", "b30"}},
        {"skip past the end", [](CloudQuery& q) { q.skip(10); }, {}},
        {"limit zero", [](CloudQuery& q) { q.limit(0); }, {}},
        {"hostile text is only a value", [](CloudQuery& q) { q.equalTo("03name", "a50' OR '1'='1"); }, {}},
    };
    if (!mixed) {
        // Without "str7", and without the questions that ask a number field for text.
        std::erase_if(cases, [](const QueryCase& c) {
            // Converted to std::string so that the text is compared and not the pointers.
            return std::string(c.what) == "equal never crosses kinds" ||
                   std::string(c.what) == "numeric text equals as text";
        });
        for (auto& c : cases) std::erase(c.expect, std::string("str7"));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh query for each case, since build() adds conditions to the one it is given.
        CloudQuery q(kScores);
        c.build(q);
        auto [err, rows] = find(*client_, q);
        ASSERT_EQ(err, std::nullopt);
        EXPECT_EQ(names(rows), c.expect);
    }
}

TEST_P(CloudClientSuite, CountIgnoresSkipAndLimit) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    // Scores are 0, 10, 20 up to 60. Above 30 there are 40, 50 and 60, so the count is 3 and a
    // score of 30 ranks fourth.
    for (int i = 0; i < 7; ++i) rank(*client_, "p" + std::to_string(i), 10 * i);
    const struct {
        const char* what;
        std::function<void(CloudQuery&)> build;
        long long expect;
    } cases[] = {
        {"everything", [](CloudQuery&) {}, 7},
        {"strictly higher scores (a rank is this plus one)", [](CloudQuery& q) { q.greaterThan("11col", 30); }, 3},
        {"with the ranking order, skip and limit",
         [](CloudQuery& q) {
             // Six scores are above 0. Skip and limit would leave a single row in find(), but the
             // count still has to be 6.
             q.greaterThan("11col", 0).orderByDescending("11col").addAscendingOrder("createDate").skip(4).limit(1);
         },
         6},
        {"nothing", [](CloudQuery& q) { q.equalTo("02week", "1999/01/04"); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloudQuery q(kScores);
        c.build(q);
        auto [err, n] = count(*client_, q);
        ASSERT_EQ(err, std::nullopt);
        EXPECT_EQ(n, c.expect);
    }
}

TEST_P(CloudClientSuite, SavingAgainMovesARecordToTheFrontOfUpdateOrder) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    auto first = rank(*client_, "first", 1);
    rank(*client_, "second", 2);
    rank(*client_, "third", 3);
    const std::string created = first->createDate();
    // Saved first but updated last: by update time the order becomes first, third, second, and the
    // limit keeps the first two.
    first->set("11col", 4);
    ASSERT_EQ(save(*client_, first), std::nullopt);
    EXPECT_EQ(first->createDate(), created);
    EXPECT_GT(first->updateDate(), created);  // ISO text sorts as time
    auto [err, rows] = find(*client_, CloudQuery(kScores).orderByDescending("updateDate").limit(2));
    EXPECT_EQ(names(rows), (std::vector<std::string>{"first", "third"}));
}

TEST_P(CloudClientSuite, ASaveWritesOnlyTheFieldsTheRecordHolds) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    auto here = rank(*client_, "mine", 10);
    auto phone2 = device();
    ASSERT_EQ(logIn(*phone2, "device-alice"), std::nullopt);
    // Fetched before "12ver" is added on the other device, so this copy is out of date when it is
    // saved.
    auto [e1, rows] = find(*phone2, CloudQuery(kScores));
    ASSERT_EQ(rows.size(), 1u);

    here->set("12ver", 7);
    ASSERT_EQ(save(*client_, here), std::nullopt);
    rows[0]->set("11col", 99);  // this copy never had "12ver"
    ASSERT_EQ(save(*phone2, rows[0]), std::nullopt);

    auto [e2, now] = find(*client_, CloudQuery(kScores));
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]->int32("11col"), 99);
    // If a save replaced the whole record, the later save from phone2 would have removed this
    // field.
    EXPECT_EQ(now[0]->int32("12ver"), 7);
    EXPECT_EQ(now[0]->text("03name"), "mine");
}

TEST_P(CloudClientSuite, FoundRecordsCanBeUpdated) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    rank(*client_, "mine", 10, {}, "rank00");
    // "01id" can be matched against the account name because rank() stores the signed-in user's
    // name there.
    auto [e1, rows] = find(*client_, CloudQuery("rank00").equalTo("01id", "device-alice").equalTo("02week", monday()));
    ASSERT_EQ(rows.size(), 1u);
    rows[0]->set("12ver", 25);
    ASSERT_EQ(save(*client_, rows[0]), std::nullopt);
    auto [e2, again] = find(*client_, CloudQuery("rank00").equalTo("objectId", rows[0]->objectId()));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->text("03name"), "mine");
    EXPECT_EQ(again[0]->int32("12ver"), 25);
    // Still one record: saving a found row updates it and does not insert a second.
    EXPECT_EQ(count(*client_, CloudQuery("rank00")).second, 1);
}

TEST_P(CloudClientSuite, IncludeFillsAReferenceField) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    auto target = CloudRecord::make("vtarget");
    target->set("label", "v12");
    ASSERT_EQ(save(*client_, target), std::nullopt);
    auto vrec = CloudRecord::make("vlink");
    vrec->set("and", 13);
    // The target is saved first so that it already has the id by which the link is checked below.
    vrec->setPointer("ver", target);
    ASSERT_EQ(save(*client_, vrec), std::nullopt);

    auto [e1, plain] = find(*client_, CloudQuery("vlink").equalTo("objectId", vrec->objectId()));
    ASSERT_EQ(plain.size(), 1u);
    // Without include() the field holds only the reference: the target's id can be read, but its
    // fields are not loaded.
    EXPECT_EQ(plain[0]->included("ver"), nullptr);
    EXPECT_EQ(plain[0]->get("ver").asPointer().objectId, target->objectId());

    auto [e2, withVer] = find(*client_, CloudQuery("vlink").equalTo("objectId", vrec->objectId()).include("ver"));
    ASSERT_EQ(withVer.size(), 1u);
    auto filled = withVer[0]->included("ver");
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->objectId(), target->objectId());
    EXPECT_EQ(filled->className(), "vtarget");
    EXPECT_EQ(filled->text("label"), "v12");
    EXPECT_EQ(withVer[0]->int32("and"), 13);
}

// ---------------------------------------------------------------------------------------------
// Delivery

TEST_P(CloudClientSuite, CompletionsRunOnlyFromTheFrameQueue) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    // Atomic because the completions run on a different thread from the one that checks the
    // counter.
    std::atomic<int> ran{0};
    std::thread::id where;
    auto r = CloudRecord::make(kScores);
    r->set("11col", 1);
    client_->save(r, [&](const std::optional<CloudError>& e) {
        EXPECT_EQ(e, std::nullopt);
        where = std::this_thread::get_id();
        ++ran;
    });
    client_->find(CloudQuery(kScores),
                  [&](const std::optional<CloudError>&, const std::vector<CloudRecordPtr>&) { ++ran; });
    // A call that is going to fail is held to the same rule: its error waits in the queue too.
    client_->logIn("device-alice", "wrong", [&](const std::optional<CloudError>& e) {
        EXPECT_TRUE(e);
        ++ran;
    });
    auto unsaved = CloudRecord::make(kScores);
    unsaved->set("11col", 2);
    client_->save(unsaved);  // no completion: its id still arrives through the queue
    EXPECT_EQ(ran, 0);
    // Records are not touched early either: the new id appears only when the queue runs.
    EXPECT_TRUE(r->objectId().empty());
    EXPECT_TRUE(unsaved->objectId().empty());
    EXPECT_GT(eng::FrameQueue::pending(), 0u);

    // Pumping from a separate thread shows that completions run on whichever thread calls
    // runPending(), not on the caller's or on one owned by the client.
    std::thread::id frameThread;
    std::thread frame([&] {
        frameThread = std::this_thread::get_id();
        eng::FrameQueue::runPending();
    });
    // The join has to come before the checks, since where and frameThread are plain variables
    // written by that thread.
    frame.join();
    // Three completions for four calls, as the last save was given none. A single frame is enough
    // to deliver them.
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(where, frameThread);
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_FALSE(r->objectId().empty());
    EXPECT_FALSE(unsaved->objectId().empty());
}

TEST_P(CloudClientSuite, InjectedFailuresTakeNextCallsAndChangeNothing) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    // The fault applies to the next two calls of whatever kind, here a save and a count, and its
    // code is passed on unchanged. The third call works normally.
    Cloud::failNext(2, 777);
    auto lost = CloudRecord::make(kScores);
    lost->set("11col", 5);
    auto e1 = save(*client_, lost);
    ASSERT_TRUE(e1);
    EXPECT_EQ(e1->code(), 777);
    EXPECT_TRUE(lost->objectId().empty());
    auto [e2, n2] = count(*client_, CloudQuery(kScores));
    ASSERT_TRUE(e2);
    EXPECT_EQ(e2->code(), 777);
    auto [e3, n3] = count(*client_, CloudQuery(kScores));
    EXPECT_EQ(e3, std::nullopt);
    // Zero, because the failed save stored nothing.
    EXPECT_EQ(n3, 0);

    // Unlike failNext(), this lasts until clearFaults(), so a correct password keeps failing with
    // Network.
    Cloud::failEvery(CloudError::Network);
    for (int i = 0; i < 3; ++i) {
        auto e = logIn(*client_, "device-alice");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->code(), CloudError::Network);
    }
    Cloud::clearFaults();
    EXPECT_EQ(logIn(*client_, "device-alice"), std::nullopt);
}

TEST_P(CloudClientSuite, LateAnswersWaitTheirFramesInOrder) {
    ASSERT_EQ(signUp(*client_, "device-alice"), std::nullopt);
    // A delay of 3 means that three frames pass without an answer and the fourth delivers it. It
    // stays in force for the login further down.
    Cloud::answerLate(3);
    std::vector<std::string> order;
    client_->count(CloudQuery(kScores), [&](const std::optional<CloudError>&, long long) { order.push_back("count"); });
    client_->find(CloudQuery(kScores), [&](const std::optional<CloudError>&, const std::vector<CloudRecordPtr>&) {
        order.push_back("find");
    });
    for (int frame = 1; frame <= 3; ++frame) {
        eng::FrameQueue::runPending();
        EXPECT_TRUE(order.empty()) << "answered at frame " << frame;
    }
    eng::FrameQueue::runPending();
    // Both answers come in the same frame, in the order of the calls, although they are calls of
    // different kinds.
    EXPECT_EQ(order, (std::vector<std::string>{"count", "find"}));
    EXPECT_EQ(eng::FrameQueue::pending(), 0u);

    // A late failure is late too.
    Cloud::failNext(1);
    std::optional<CloudError> got;
    client_->logIn("device-alice", "pw-1234", [&](const std::optional<CloudError>& e) { got = e; });
    // Three waiting frames and one that answers. A waiting answer counts as pending, which is what
    // keeps drain() going through the empty frames.
    EXPECT_EQ(drain(), 4);
    ASSERT_TRUE(got);
    // failNext() was given no code, and the error then arrives as Network.
    EXPECT_EQ(got->code(), CloudError::Network);
}
