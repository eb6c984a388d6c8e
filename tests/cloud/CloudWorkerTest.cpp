// When the cloud's worker is woken: waking a sleeping thread costs the frame thread more than a
// frame's logic, so a job handed over during a frame is started once the frame's own work is done.
#include "cloud/CloudWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/FrameQueue.h"
#include "support/FreshProcess.h"

namespace {

using namespace std::chrono_literals;

std::atomic<bool> ran{false};
std::atomic<bool> ranDuringTheStep{false};
CloudWorker* worker = nullptr;

// Hands the worker a job in its step, then goes on with the frame for a while.
struct HandsOver : eng::Component {
    void step() override {
        if (!worker) return;
        worker->submit([] { ran = true; });
        std::this_thread::sleep_for(30ms);
        ranDuringTheStep = ran.load();
        worker = nullptr;
    }
};

bool within(std::chrono::milliseconds limit, const std::atomic<bool>& flag) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!flag && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    return flag;
}

class CloudWorkerTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        ran = false;
        ranDuringTheStep = false;
    }
};

TEST_F(CloudWorkerTest, AJobHandedOverInAFrameStartsWhenTheFramesWorkIsDone) {
    CloudWorker w;
    w.wait();
    std::this_thread::sleep_for(20ms);  // asleep, waiting for work (a worker still starting needs no wake)
    eng::Engine::addResource("hands over", [](eng::Object& o) { o.add<HandsOver>(); });
    eng::Engine::create("hands over", {});
    eng::Engine::frame();  // starts the component
    worker = &w;
    eng::Engine::frame();
    EXPECT_FALSE(ranDuringTheStep) << "the worker was woken in the middle of the frame";
    // Woken by the end of the frame: the job runs with nobody waiting for it.
    EXPECT_TRUE(within(2000ms, ran));
    eng::FrameQueue::runPending();
}

TEST_F(CloudWorkerTest, OutsideAFrameAJobStartsAtOnce) {
    CloudWorker w;
    w.submit([] { ran = true; }, false);
    EXPECT_TRUE(within(2000ms, ran));
}

TEST_F(CloudWorkerTest, AWorkerGoneBeforeTheFramesEndIsNotWoken) {
    eng::FrameQueue::frameStarted();
    {
        CloudWorker w;
        w.submit([] { ran = true; }, false);
    }  // runs what it was given before it goes
    EXPECT_TRUE(ran);
    EXPECT_FALSE(eng::FrameQueue::wakesPending()) << "the frame's end would wake a worker that is gone";
    eng::FrameQueue::wakeWorkers();
}

}  // namespace
