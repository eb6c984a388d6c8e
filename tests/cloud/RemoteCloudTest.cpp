// The networked client against stand-ins of our own: a closed port, and a tiny HTTP server that
// takes its time. The behaviour suite and the safety tests against the real server are in
// tests/server/.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "cloud/Cloud.h"
#include "cloud/CloudIds.h"
#include "cloud/CloudQuery.h"
#include "cloud/CloudUser.h"
#include "cloud/RemoteCloud.h"
#include "engine/FrameQueue.h"
#include "support/FreshProcess.h"

namespace {

// Answers every request with `body` at once, or, when `hold` is set, only once the test lets it go
// (release) or stops it: a server as slow as a test needs, with no clock.
class SlowServer {
public:
    // Port 0 lets the kernel pick a free port, so tests running side by side don't collide. The
    // socket is already listening when the constructor returns: a client may connect before
    // serve() has reached accept, and the connection waits in the backlog.
    explicit SlowServer(std::string body, bool hold = false) : body_(std::move(body)), hold_(hold) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        // getsockname reads back the port that bind chose; len has to hold the size of the buffer
        // going in. The port comes in network byte order, hence ntohs.
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, because serve() reads fd_ at once from the other thread.
        thread_ = std::thread([this] { serve(); });
    }
    // Order matters: stop_ is set and announced first, so a held serve() leaves its wait, and
    // shutdown then makes an accept still waiting on Linux return with an error. Without these,
    // join would wait forever on a server that was never asked or never released. A held answer is
    // still written on this path, since stop_ ends the wait just as released_ does.
    ~SlowServer() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/parse"; }
    // Atomic because the test reads it without taking m_. It is set just before the write, so
    // false means that no byte of the answer has gone out.
    bool answered() const { return answered_; }
    // Waits until a request has come in (the client did send it).
    void awaitRequest() {
        std::unique_lock<std::mutex> lock(m_);
        // The predicate is checked before sleeping, so a request that came in before this call is
        // not missed: got_ stays true once set.
        cv_.wait(lock, [&] { return got_ || stop_; });
    }
    // A held answer goes out now.
    void release() {
        {
            std::lock_guard<std::mutex> lock(m_);
            released_ = true;
        }
        cv_.notify_all();
    }

private:
    // Takes one connection, answers it and ends. A second connection to the same server is never
    // accepted, so a test that needs another answer makes another server.
    void serve() {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        std::string req;
        // The end of the headers may be split between two reads, so the search runs over
        // everything gathered so far. A request body is not waited for. If the client hangs up or
        // the read fails, the loop ends and the request still counts as received.
        while (req.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        {
            std::unique_lock<std::mutex> lock(m_);
            got_ = true;
            cv_.notify_all();
            // Waiting gives up m_, which lets awaitRequest(), release() and the destructor take
            // it. Either flag may already be set by now, and then there is no wait.
            if (hold_) cv_.wait(lock, [&] { return stop_ || released_; });
        }
        answered_ = true;
        // Always status 200, so whatever the client makes of an answer comes from the body alone.
        // Content-Length counts the bytes of body_ and must match them, or the client would wait
        // for more or cut the answer short.
        std::string resp = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                           std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        (void)!::write(c, resp.data(), resp.size());
        ::close(c);
    }
    int fd_ = -1;
    int port_ = 0;
    std::string body_;
    bool hold_;
    std::mutex m_;
    std::condition_variable cv_;
    // All three are guarded by m_ and only ever go from false to true, so a waiter that wakes late
    // still sees what happened.
    bool got_ = false, stop_ = false, released_ = false;
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

// Options for a client of the given address. What isn't set here keeps its default; tests change
// closeGraceMs or allowPlainHttp on the returned copy.
RemoteCloud::Options at(const std::string& url, long timeoutMs = 10000) {
    RemoteCloud::Options o;
    o.url = url;
    o.appId = "test-app";
    o.clientKey = "test-key";
    o.timeoutMs = timeoutMs;
    return o;
}

struct RemoteCloudTest : FreshProcess {
    void TearDown() override {
        // The settled flag is static and outlives a test that switched it off. Putting it back
        // here rather than at the end of the test also covers one that stops early at an ASSERT.
        eng::FrameQueue::setSettled(true);
        FreshProcess::TearDown();
    }
};

}  // namespace

TEST_F(RemoteCloudTest, FramesKeepRunningWhileTheServerHoldsItsAnswer) {
    // The answer goes out only when the test lets it: however slow the network, no frame waits.
    SlowServer slow(R"({"results":[],"count":7})", /*hold=*/true);
    RemoteCloud client(at(slow.url()));
    // As in a window: a frame runs what has arrived and never waits for the network.
    eng::FrameQueue::setSettled(false);
    std::optional<long long> got;
    client.count(CloudQuery("rank00"), [&](const std::optional<CloudError>& e, long long n) {
        EXPECT_EQ(e, std::nullopt);
        got = n;
    });
    slow.awaitRequest();
    int frames = 0;
    for (; frames < 200; ++frames) eng::FrameQueue::runPending();
    // Two hundred frames ran, every one of them while the answer was still held.
    EXPECT_FALSE(slow.answered());
    EXPECT_FALSE(got);
    slow.release();
    while (!got) eng::FrameQueue::runPending(), ++frames;
    EXPECT_EQ(*got, 7);
    // frames stood at 200 when the answer was released, and the loop adds one for each further
    // run, so an answer delivered on the next run gives 201.
    EXPECT_GT(frames, 200);
}

TEST_F(RemoteCloudTest, RowsTheCallerLetsGoAreFreedOffTheFrameThread) {
    SlowServer quick(R"({"results":[{"objectId":"r1","03name":"a"},{"objectId":"r2","03name":"b"}]})");
    RemoteCloud client(at(quick.url()));
    // Watches the second row without keeping it alive: expired() turns true when the last shared
    // owner lets go.
    std::weak_ptr<CloudRecord> dropped;
    CloudRecordPtr keep;
    bool answered = false;
    client.find(CloudQuery("rank00"), [&](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& rows) {
        // Set before the asserts, because a failing ASSERT only leaves this lambda. The loop below
        // still ends, and the missing row is caught by the check on keep.
        answered = true;
        ASSERT_EQ(e, std::nullopt);
        ASSERT_EQ(rows.size(), 2u);
        keep = rows[0];
        dropped = rows[1];
    });
    // As in a frame: the client's thread is woken once the frame's own work is done.
    for (int i = 0; i < 100 && !answered; ++i) {
        eng::FrameQueue::frameStarted();
        eng::FrameQueue::runPending();
        // Not woken after the frame that answered: the client's thread could otherwise free the
        // dropped row before the test has seen it still alive. The loop stops at 100 frames, so a
        // lost answer fails the test instead of hanging it.
        if (!answered) eng::FrameQueue::wakeWorkers();
    }
    ASSERT_TRUE(answered);
    EXPECT_FALSE(dropped.expired()) << "the frame that answered freed the rows nobody kept";
    eng::FrameQueue::wakeWorkers();
    // The row is freed on another thread at a moment of its own, so this polls, up to 2000 times a
    // millisecond, and stops as soon as the row is gone.
    for (int i = 0; i < 2000 && !dropped.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(dropped.expired()) << "the client's thread frees them";
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->text("03name"), "a");
}

TEST_F(RemoteCloudTest, NoAnswerIsANetworkErrorLikeAnyOther) {
    SlowServer silent("{}", /*hold=*/true);
    int closedPort;
    {
        // Binding to port 0 and closing again yields a port number that was free a moment ago,
        // with no fixed number that some machine might be using.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        closedPort = ntohs(a.sin_port);
        ::close(fd);  // nothing listens there now: the connection is refused
    }
    // Only the held server gets the short limit, since there the timeout itself must end the call.
    // The other two fail by themselves well before ten seconds. The .invalid domain is reserved
    // and never resolves.
    const struct {
        const char* what;
        std::string url;
        long timeoutMs;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/parse", 10000},
        {"timed out", silent.url(), 300},
        {"no such host", "http://no-such-host.invalid/parse", 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoteCloud client(at(c.url, c.timeoutMs));
        std::optional<CloudError> login, found;
        int calls = 0;
        client.logIn("device-a", "pw", [&](const std::optional<CloudError>& e) { login = e, ++calls; });
        client.find(CloudQuery("rank00"),
                    [&](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& rows) {
                        found = e, ++calls;
                        EXPECT_TRUE(rows.empty());
                    });
        while (eng::FrameQueue::pending() > 0) eng::FrameQueue::runPending();
        // The queue has been run until empty, so 2 means that the log-in and the find each
        // reported exactly once: neither was lost, neither came twice.
        EXPECT_EQ(calls, 2);
        ASSERT_TRUE(login);
        EXPECT_EQ(login->code(), CloudError::Network);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->code(), CloudError::Network);
        EXPECT_EQ(client.currentUser(), nullptr);
    }
}

TEST_F(RemoteCloudTest, ClosingOfflineGivesUpOnTheQueuedSavesAtTheGrace) {
    SlowServer silent("{}", /*hold=*/true);
    // Outside the block because the callbacks may run after the client is gone, when the queue is
    // drained below. They hold references to these elements, so the vector has its full size from
    // the start and must not grow.
    std::vector<std::optional<CloudError>> done(3);
    {
        auto o = at(silent.url());
        o.closeGraceMs = 0;
        RemoteCloud client(o);
        for (auto& d : done) {
            auto r = CloudRecord::make("rank00");
            r->set("03name", "mofu");
            client.save(r, [&d](const std::optional<CloudError>& e) {
                // A success fills the slot too, with the text "ok?", so an empty slot can only
                // mean that the callback never ran.
                d = e ? e : CloudError(CloudError::Network, "ok?");
            });
        }
        // Makes sure the first save has reached the server before the client is destroyed;
        // otherwise all three might still be queued and nothing would be in flight to stop.
        silent.awaitRequest();
    }  // the game closes with the first save on its way and two queued
    while (eng::FrameQueue::pending() > 0) eng::FrameQueue::runPending();
    for (size_t i = 0; i < done.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(done[i]);
        EXPECT_EQ(done[i]->code(), CloudError::Network);
        // Not the ten-second timeout: the one on its way is stopped, the others never sent.
        EXPECT_EQ(std::string(done[i]->what()).find("Timeout"), std::string::npos) << done[i]->what();
    }
    // The last save in the queue must say that it never left, which tells it apart from one that
    // was cut off on its way.
    EXPECT_NE(std::string(done[2]->what()).find("not sent"), std::string::npos) << done[2]->what();
}

TEST_F(RemoteCloudTest, AnAnswerThatIsNotTheServicesIsAnError) {
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"not JSON", "<html>gateway</html>"},
        {"no results", R"({"count":1})"},
        {"a refusal", R"({"code":119,"error":"Permission denied"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlowServer stub(c.body);
        RemoteCloud client(at(stub.url()));
        std::optional<CloudError> err;
        int calls = 0;
        client.find(CloudQuery("rank00"),
                    [&](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>&) { err = e, ++calls; });
        while (eng::FrameQueue::pending() > 0) eng::FrameQueue::runPending();
        EXPECT_EQ(calls, 1);
        ASSERT_TRUE(err);
        // The label picks the expected code, so renaming "a refusal" changes the test. Only that
        // body carries an error of the service's own, 119, which becomes NoAccess; the other two
        // are not an answer to a find at all and count as network errors.
        EXPECT_EQ(err->code(), std::string(c.what) == "a refusal" ? CloudError::NoAccess : CloudError::Network);
    }
}

// Whatever a server (or anyone on the way) answers, the call ends with its error and the game goes
// on: ids and tokens of the wrong type, numbers out of range, nesting that would take the stack.
TEST_F(RemoteCloudTest, AHostileAnswerIsTheCallsErrorNeverACrash) {
    // Opens one row and 20,000 owners inside each other, puts null in the innermost, closes the
    // 20,000 braces and then the row, the list and the whole. The text is well-formed JSON, so
    // only its depth can be the reason to refuse it.
    std::string deep = R"({"results":[{"objectId":"r1","owner":)";
    for (int i = 0; i < 20000; ++i) deep += R"({"__type":"Object","className":"_User","objectId":"u","owner":)";
    deep += "null" + std::string(20000, '}') + "}]}";
    enum Call { signUp, logIn, create, update, find, count };
    // Each body is valid JSON with one thing wrong. 99999999999 is past the 2147483647 of a 32-bit
    // int, and 1e300 fits a double but no 64-bit integer, so converting either without a range
    // check would go wrong.
    const struct {
        const char* what;
        Call call;
        std::string body;
    } cases[] = {
        {"a sign-up's id as a number", signUp,
         R"({"objectId":12,"createdAt":"2027-01-04T00:00:00.000Z","sessionToken":"r:1"})"},
        {"a sign-up without an id", signUp, R"({"createdAt":"2027-01-04T00:00:00.000Z","sessionToken":"r:1"})"},
        {"a log-in's token as a number", logIn, R"({"objectId":"u1","username":"d","sessionToken":5})"},
        {"a log-in's id as an object", logIn, R"({"objectId":{"a":1},"sessionToken":"r:1"})"},
        {"a new record's id as a list", create, R"({"objectId":["x"],"createdAt":"2027-01-04T00:00:00.000Z"})"},
        {"a new record's time as a number", create, R"({"objectId":"x","createdAt":1})"},
        {"an update's time as an object", update, R"({"updatedAt":{"a":1}})"},
        {"an owner nested 20,000 deep", find, deep},
        {"a code past every int", find, R"({"code":99999999999,"error":"x"})"},
        {"a count no int holds", count, R"({"count":1e300})"},
        {"a negative count", count, R"({"count":-5})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlowServer stub(c.body);
        RemoteCloud client(at(stub.url()));
        std::optional<CloudError> err;
        int calls = 0;
        const auto doneOne = [&](const std::optional<CloudError>& e) { err = e, ++calls; };
        auto user = CloudUser::make();
        user->setUserName("device");
        user->setPassword("pw");
        auto rec = CloudRecord::make("rank00");
        switch (c.call) {
        case signUp: client.signUp(user, doneOne); break;
        case logIn: client.logIn("device", "pw", doneOne); break;
        case create: client.save(rec, doneOne); break;
        case update:
            // Gives the record an id, as if it had been saved before, which makes the same save
            // call an update instead of a create.
            rec->applySaved("r1", "2027-01-04T00:00:00.000Z", "2027-01-04T00:00:00.000Z");
            client.save(rec, doneOne);
            break;
        case find:
            client.find(CloudQuery("rank00"),
                        [&](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>&) { doneOne(e); });
            break;
        case count:
            client.count(CloudQuery("rank00"), [&](const std::optional<CloudError>& e, long long) { doneOne(e); });
            break;
        }
        while (calls == 0 || eng::FrameQueue::pending() > 0) eng::FrameQueue::runPending();
        // The loop above goes on until the call has answered and the queue is empty, so a callback
        // that ran twice would show here as 2.
        EXPECT_EQ(calls, 1);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->code(), CloudError::Network) << err->what();
        EXPECT_EQ(client.currentUser(), nullptr) << "no account from a bad answer";
        // Matters for the sign-ups, the only calls given this user: a refused answer must not
        // leave half of itself, such as an id, in the caller's object.
        EXPECT_EQ(user->objectId(), "");
    }
}

// A value of a record read back is a number the game can hold, or nothing.
TEST_F(RemoteCloudTest, ANumberNoIntegerHoldsReadsAsNoValue) {
    // 1e300 and -1e19 both lie outside a signed 64-bit integer, whose lowest value is about
    // -9.22e18. 3.0 is written as a fraction but is whole, so it reads as 3. One bad value doesn't
    // cost the row: its other fields are still there.
    SlowServer stub(R"({"results":[{"objectId":"r1","f11col":1e300,"f12ver":3.0,"f03name":"ok","x":-1e19}]})");
    RemoteCloud client(at(stub.url()));
    std::vector<CloudRecordPtr> rows;
    bool done = false;
    client.find(CloudQuery("rank00"), [&](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& r) {
        EXPECT_FALSE(e);
        rows = r, done = true;
    });
    while (!done) eng::FrameQueue::runPending();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0]->has("11col"));
    EXPECT_FALSE(rows[0]->has("x"));
    EXPECT_EQ(rows[0]->int32("12ver"), 3);
    EXPECT_EQ(rows[0]->text("03name"), "ok");
}

// Plain http only to this machine, unless the player's settings say otherwise: nothing is sent.
TEST_F(RemoteCloudTest, PlainHttpGoesOnlyToThisMachine) {
    // The refused hosts include two lookalikes: one merely begins with the loopback address, the
    // other has it as the user name before the @, with the real host after it. The accepted ones
    // show that the scheme's case doesn't matter and that a user name before a true loopback host
    // does no harm. The last is the first one's host again, let through by the setting.
    const struct {
        const char* url;
        bool allow, refused;
    } cases[] = {
        {"http://192.0.2.1/parse", false, true},
        {"http://127.0.0.1.example.com:1/parse", false, true},
        {"http://127.0.0.1@192.0.2.1:1/parse", false, true},
        {"ftp://127.0.0.1:1/parse", false, true},
        {"HTTP://127.0.0.1:1/parse", false, false},
        {"http://localhost:1/parse", false, false},
        {"http://user@[::1]:1/parse", false, false},
        {"http://192.0.2.1:1/parse", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto o = at(c.url, 300);
        o.allowPlainHttp = c.allow;
        RemoteCloud client(o);
        std::optional<CloudError> err;
        bool done = false;
        client.count(CloudQuery("rank00"), [&](const std::optional<CloudError>& e, long long) { err = e, done = true; });
        while (!done) eng::FrameQueue::runPending();
        ASSERT_TRUE(err) << "nothing answers there";
        // Every case ends in an error, so the error alone proves nothing. The text tells a refusal
        // by the rule from a connection that was tried and failed.
        EXPECT_EQ(std::string(err->what()).find("must be https") != std::string::npos, c.refused) << err->what();
    }
}

TEST(RemoteCloudNames, TheRankingFieldsAreRenamedBothWays) {
    // Each pair is checked in both directions, so no name may be lost on the way back. Names that
    // begin with a digit gain an f, the two dates have names of their own, and sta8_1 passes
    // unchanged.
    for (const auto& [game, service] : std::vector<std::pair<std::string, std::string>>{{"01id", "f01id"},
                                                                                        {"02week", "f02week"},
                                                                                        {"03name", "f03name"},
                                                                                        {"11col", "f11col"},
                                                                                        {"12ver", "f12ver"},
                                                                                        {"createDate", "createdAt"},
                                                                                        {"updateDate", "updatedAt"},
                                                                                        {"sta8_1", "sta8_1"}}) {
        EXPECT_EQ(RemoteCloud::serviceField("rank00", game), service);
        EXPECT_EQ(RemoteCloud::gameField("rank00", service), game);
    }
    EXPECT_EQ(RemoteCloud::serviceField(CloudUser::kClassName, "userName"), "username");
    // The key must not show the start of the id it is made from, and ids that differ only in their
    // last character, d against e, must give different keys. A bare id is not taken for a key.
    const std::string key = CloudIds::rankKey("0b6f1c9e-2d34-4a8b-9c1d-5e6f7a8b9c0d");
    EXPECT_TRUE(CloudIds::isRankKey(key));
    EXPECT_EQ(key.find("0b6f1c9e"), std::string::npos);
    EXPECT_NE(key, CloudIds::rankKey("0b6f1c9e-2d34-4a8b-9c1d-5e6f7a8b9c0e"));
    EXPECT_FALSE(CloudIds::isRankKey("0b6f1c9e-2d34-4a8b-9c1d-5e6f7a8b9c0d"));
}
