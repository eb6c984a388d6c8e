// When the cloud's worker is woken: waking a sleeping thread costs the frame thread more than a
// frame's logic, so a job handed over during a frame is started once the frame's own work is done.
#include "cloud/CloudWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/FrameQueue.h"
#include "support/FreshProcess.h"

namespace {

using namespace std::chrono_literals;

// Only a worker that never gets to run its job runs into this: a bound on a wait that succeeds, not
// a delay anyone waits out.
constexpr auto kNever = 30s;

CloudWorker* worker = nullptr;
std::promise<void>* ran = nullptr;
bool heldDuringTheStep = false;
bool ranDuringTheStep = false;
std::future<void>* ranFuture = nullptr;

// Hands the worker a job in its step and looks at what became of the wake before the frame ends.
struct HandsOver : eng::Component {
    void step() override {
        if (!worker) return;
        worker->submit([p = ran] { p->set_value(); });
        heldDuringTheStep = eng::FrameQueue::wakesPending();
        ranDuringTheStep = ranFuture->wait_for(0s) == std::future_status::ready;
        worker = nullptr;
    }
};

class CloudWorkerTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        heldDuringTheStep = ranDuringTheStep = false;
    }
};

TEST_F(CloudWorkerTest, AJobHandedOverInAFrameStartsWhenTheFramesWorkIsDone) {
    CloudWorker w;
    // Once a job has run and wait() has returned, the worker is asleep waiting for work: it gave up
    // its lock only by going to sleep. Without a wake it cannot start the next job.
    w.submit([] {}, false);
    w.wait();
    std::promise<void> done;
    std::future<void> doneFuture = done.get_future();
    ran = &done;
    ranFuture = &doneFuture;
    eng::Engine::addResource("hands over", [](eng::Object& o) { o.add<HandsOver>(); });
    eng::Engine::create("hands over", {});
    eng::Engine::frame();  // starts the component
    worker = &w;
    eng::Engine::frame();
    EXPECT_TRUE(heldDuringTheStep) << "the worker was woken in the middle of the frame";
    EXPECT_FALSE(ranDuringTheStep) << "the job ran in the middle of the frame";
    EXPECT_FALSE(eng::FrameQueue::wakesPending()) << "the frame's end left the wake undone";
    // Woken by the end of the frame: the job runs with nobody waiting for it.
    EXPECT_EQ(doneFuture.wait_for(kNever), std::future_status::ready);
    eng::FrameQueue::runPending();
}

TEST_F(CloudWorkerTest, OutsideAFrameAJobStartsAtOnce) {
    CloudWorker w;
    std::promise<void> done;
    std::future<void> doneFuture = done.get_future();
    w.submit([&done] { done.set_value(); }, false);
    EXPECT_FALSE(eng::FrameQueue::wakesPending()) << "outside a frame nothing waits for a frame's end";
    EXPECT_EQ(doneFuture.wait_for(kNever), std::future_status::ready);
}

TEST_F(CloudWorkerTest, AWorkerGoneBeforeTheFramesEndIsNotWoken) {
    bool ranIt = false;
    eng::FrameQueue::frameStarted();
    {
        CloudWorker w;
        w.submit([&ranIt] { ranIt = true; }, false);
    }  // runs what it was given before it goes
    EXPECT_TRUE(ranIt);
    EXPECT_FALSE(eng::FrameQueue::wakesPending()) << "the frame's end would wake a worker that is gone";
    eng::FrameQueue::wakeWorkers();
}

}  // namespace
