#include "engine/FrameStats.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/FrameQueue.h"
#include "support/FreshProcess.h"
#include "support/TestDir.h"

namespace {

using eng::FrameQueue;
using eng::FrameStats;
namespace fs = std::filesystem;

// Burns about `us` of this thread's CPU.
void burn(double us) {
    // The thread's own CPU clock, in microseconds, stands still while the thread is off the
    // processor, so a busy machine does not shorten the burn.
    auto cpu = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
    };
    const double until = cpu() + us;
    // Volatile keeps the compiler from dropping the additions.
    volatile unsigned spin = 0;
    while (cpu() < until) spin = spin + 1;
}

class FrameStatsTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        path_ = (tmp_ / "frames.csv").string();
        ASSERT_TRUE(FrameStats::open(path_));
    }
    void TearDown() override {
        FrameStats::close();
        FrameQueue::setSettled(true);
        FreshProcess::TearDown();
    }
    // Every frame written, as column name -> text.
    std::vector<std::map<std::string, std::string>> rows() {
        FrameStats::close();
        std::ifstream in(path_);
        std::vector<std::string> names;
        std::string line;
        std::getline(in, line);
        std::stringstream header(line);
        for (std::string c; std::getline(header, c, ',');) names.push_back(c);
        std::vector<std::map<std::string, std::string>> out;
        while (std::getline(in, line)) {
            std::stringstream ss(line);
            std::map<std::string, std::string> row;
            std::size_t i = 0;
            for (std::string c; std::getline(ss, c, ',') && i < names.size(); ++i) row[names[i]] = c;
            EXPECT_EQ(i, names.size()) << line;
            out.push_back(row);
        }
        return out;
    }
    static double num(const std::map<std::string, std::string>& r, const std::string& k) { return std::stod(r.at(k)); }

    TestDir tmp_{"frame-stats"};
    std::string path_;
};

TEST_F(FrameStatsTest, TheGamesOwnCpuLeavesOutPresentingAndWaitingForWorkers) {
    FrameStats::beginFrame();
    // Burnt outside any Scope, so it counts as logic.
    burn(2000);
    {
        FrameStats::Scope s(FrameStats::Part::Commit);
        burn(1000);
    }
    {
        FrameStats::Scope s(FrameStats::Part::Wake);
        burn(500);
    }
    {
        FrameStats::Scope s(FrameStats::Part::Present);
        burn(3000);
    }
    {
        FrameStats::Scope s(FrameStats::Part::Settle);
        burn(4000);
    }
    FrameStats::endFrame();
    auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(num(r[0], "logic_us"), 2000, 600);
    EXPECT_NEAR(num(r[0], "commit_us"), 1000, 400);
    EXPECT_NEAR(num(r[0], "present_us"), 3000, 900);
    EXPECT_NEAR(num(r[0], "settle_us"), 4000, 1200);
    EXPECT_NEAR(num(r[0], "wake_us"), 500, 300);
    // Waking the workers is the game's CPU, though not its logic.
    const double own = num(r[0], "logic_us") + num(r[0], "draw_us") + num(r[0], "paint_us") + num(r[0], "sound_us") +
                       num(r[0], "commit_us") + num(r[0], "wake_us");
    // Of the 10500 us burnt, about 3500 are the game's own: 2000 logic, 1000 commit and 500 wake.
    // Both sides come from the same row, so the margin here covers only rounding, not timing
    // noise.
    EXPECT_NEAR(num(r[0], "cpu_us"), own, 0.5);
}

// A headless run waits at the frame's start for replies under way: that wait is the run's, not the
// frame's work. A window never waits, so it has none.
TEST_F(FrameStatsTest, ASettledRunsWaitForAWorkerIsChargedApart) {
    FrameQueue::setSettled(true);
    std::atomic<bool> waiting{false};
    // Called before the thread starts, so work is already under way when runPending looks, however
    // late the worker gets going.
    FrameQueue::beginWork();
    std::thread worker([&] {
        while (!waiting) std::this_thread::yield();
        // The worker holds back until the frame has begun, then sleeps so that the main thread is
        // most likely blocked in runPending when the reply comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Posted before endWork, so the work never counts as done with its reply still unqueued.
        FrameQueue::post([] {});
        FrameQueue::endWork();
    });
    FrameStats::beginFrame();
    waiting = true;
    FrameQueue::runPending();
    FrameStats::endFrame();
    worker.join();
    FrameStats::beginFrame();  // nothing under way
    FrameQueue::runPending();
    FrameStats::endFrame();
    auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_GT(num(r[0], "settle_us"), 0) << "blocking and waking cost the thread something";
    // The wait lasts about 20000 us by the wall clock; a spinning thread would be charged most of
    // that.
    EXPECT_LT(num(r[0], "settle_us"), 5000) << "asleep, not spinning";
    EXPECT_EQ(num(r[1], "settle_us"), 0);
}

// A held frame says what it waited for: each name once, the first few of them, and how many more;
// a frame that reached the screen waited for nothing, whatever was asked on the way.
TEST_F(FrameStatsTest, AHeldFrameNamesWhatItWaitedFor) {
    FrameStats::beginFrame();
    for (const char* what : {"paint:a", "cut:b", "paint:a", "labels", "paint:c", "cut:d", "paint:e"})
        FrameStats::waitedFor(what);
    FrameStats::endFrame(false);
    FrameStats::beginFrame();
    FrameStats::waitedFor("paint:a");
    FrameStats::endFrame(true);
    FrameStats::beginFrame();
    FrameStats::waitedFor("cut:x,y");  // a comma would split the line
    FrameStats::endFrame(false);
    auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].at("held"), "1");
    EXPECT_EQ(r[0].at("shown"), "0");
    EXPECT_EQ(r[0].at("waited"), "paint:a cut:b labels paint:c +2");
    EXPECT_EQ(r[1].at("held"), "0");
    EXPECT_EQ(r[1].at("waited"), "");
    EXPECT_EQ(r[2].at("waited"), "cut:x_y");
}

}  // namespace
