// A game booking games, killed at random moments and copied at random moments as a power cut would
// leave its files: every reopening finds a readable save, whole frames only, counters never going
// back, and (after a kill) every frame it had committed.
//
// MOFU_KILLS sets the number of kills (and of power cuts); the suite's default keeps it to seconds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Store.h"
#include "support/FreshProcess.h"

namespace fs = std::filesystem;
using eng::Store;

namespace {

int runs() {
    const char* n = std::getenv("MOFU_KILLS");
    const int v = n ? std::atoi(n) : 0;
    return v > 0 ? v : 300;
}

// Each frame books one game the way the game's flush does: the games counter, the points, the
// collection entry and a text, all in that frame's one transaction.
class Booker : public eng::Component {
public:
    void step() override {
        const int games = Store::getInt("games") + 1;
        Store::setInt("games", games);
        Store::setInt("points", games * 10);
        Store::setInt("neko_have_" + std::to_string(games % 20 + 1), games);
        Store::setString("last", "game " + std::to_string(games));
        Store::setInt("games_check", games);
    }
};

// A save is whole when every key of the last booked game agrees with the counter.
void expectWhole(int& games) {
    games = Store::getInt("games");
    if (games == 0) {
        EXPECT_FALSE(Store::hasKey("points"));
        return;
    }
    EXPECT_EQ(Store::getInt("points"), games * 10) << "torn";
    EXPECT_EQ(Store::getInt("games_check"), games) << "torn";
    EXPECT_EQ(Store::getString("last"), "game " + std::to_string(games)) << "torn";
    EXPECT_EQ(Store::getInt("neko_have_" + std::to_string(games % 20 + 1)), games) << "torn";
}

class StoreUnderFire : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        const char* base = std::getenv("MOFU_TEST_TMP");
        dir = (fs::path(base ? base : "/tmp") /
               (std::string("fire-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                std::to_string(getpid())))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Store::close();
        FreshProcess::TearDown();
        fs::remove_all(dir);
    }
    std::string dir;
};

TEST_F(StoreUnderFire, KilledAtRandomMomentsLosesNothingCommitted) {
    std::mt19937 rng(20261223);
    int before = 0, corrupt = 0;
    for (int kill = 0; kill < runs(); ++kill) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            close(pipeFd[0]);
            eng::Device::logToStderr = false;
            Store::open(dir);
            eng::Engine::addScene("booking", [] { eng::Engine::make("booker")->add<Booker>(); });
            eng::Engine::loadScene("booking");
            for (;;) {
                eng::Engine::frame();  // steps, then commits the frame
                const int committed = Store::getInt("games");
                if (write(pipeFd[1], &committed, sizeof committed) != sizeof committed) _exit(4);
            }
        }
        close(pipeFd[1]);
        // Killed once it has reported a random number of frames: the kill lands somewhere in the next.
        const int frames = std::uniform_int_distribution<int>(1, 40)(rng);
        int committed = before, got = 0;
        for (int seen = 0; seen < frames && read(pipeFd[0], &got, sizeof got) == sizeof got; ++seen) committed = got;
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(pipeFd[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

        Store::open(dir);
        if (!Store::recoveryNote().empty()) ++corrupt;
        int games = 0;
        expectWhole(games);
        EXPECT_GE(games, committed) << "a committed frame was lost at kill " << kill;
        EXPECT_GE(games, before) << "the counter went back at kill " << kill;
        Store::close();
        before = games;
        if (HasFailure()) break;
    }
    EXPECT_EQ(corrupt, 0);
    EXPECT_GT(before, runs()) << "the child booked games between kills";
}

// The files as a power cut leaves them: a game booking games is frozen (every thread of it) at a
// random frame, its files copied as they are at that instant, the frame log cut at a random byte (a
// write that never reached the disk), and the copy opened.
TEST_F(StoreUnderFire, PowerCutAtARandomByteOpensAWholeEarlierSave) {
    std::mt19937 rng(7);
    const fs::path cut = fs::path(dir) / "cut";
    int report[2], go[2];
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        close(report[0]);
        close(go[1]);
        eng::Device::logToStderr = false;
        Store::open(dir);
        eng::Engine::addScene("booking", [] { eng::Engine::make("booker")->add<Booker>(); });
        eng::Engine::loadScene("booking");
        for (char c;;) {
            eng::Engine::frame();
            const int committed = Store::getInt("games");
            if (write(report[1], &committed, sizeof committed) != sizeof committed) _exit(4);
            if (read(go[0], &c, 1) != 1) _exit(0);  // one frame at a time, so the parent knows where it stopped
        }
    }
    close(report[1]);
    close(go[0]);
    int corrupt = 0, lastCommitted = 0;
    for (int n = 0; n < runs(); ++n) {
        const int frames = std::uniform_int_distribution<int>(1, 30)(rng);
        int committed = 0;
        for (int f = 0; f < frames; ++f) {
            if (f > 0 && write(go[1], "g", 1) != 1) break;
            ASSERT_EQ(read(report[0], &committed, sizeof committed), static_cast<ssize_t>(sizeof committed));
        }
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        ASSERT_TRUE(WIFSTOPPED(status));

        fs::remove_all(cut);
        fs::create_directories(cut);
        for (const char* name : {"save.db", "save.db-wal", "save.log"})
            if (fs::exists(fs::path(dir) / name)) fs::copy_file(fs::path(dir) / name, cut / name);
        const bool cutLog = n % 4 != 0;  // every fourth copy keeps the whole log
        if (cutLog && fs::exists(cut / "save.log")) {
            const auto size = fs::file_size(cut / "save.log");
            fs::resize_file(cut / "save.log", std::uniform_int_distribution<std::uintmax_t>(0, size)(rng));
        }
        ASSERT_EQ(kill(pid, SIGCONT), 0);

        Store::open(cut.string());
        if (!Store::recoveryNote().empty()) ++corrupt;
        int games = 0;
        expectWhole(games);
        EXPECT_LE(games, committed);
        if (!cutLog) {
            EXPECT_EQ(games, committed) << "with the whole log every committed frame is there";
        }
        Store::close();
        lastCommitted = committed;
        if (HasFailure() || write(go[1], "g", 1) != 1) break;
    }
    close(go[1]);
    close(report[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(corrupt, 0);
    EXPECT_GT(lastCommitted, runs()) << "the game booked games between the cuts";
}

}  // namespace
