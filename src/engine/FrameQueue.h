#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// The only way work from another thread (cloud replies, advert events) reaches the game:
// any thread posts, and the frame loop runs everything posted, in order, at the start of a frame.
//
// Work under way on another thread that will post here is counted (beginWork / endWork). In settled
// mode, the default and what headless runs and tests use, runPending first waits until that work has
// posted, so a reply arrives on the same frame however fast the worker is and a run stays
// deterministic. A window switches settling off: there a frame never waits for a worker.
class FrameQueue {
public:
    static void post(std::function<void()> fn);
    // Runs what was posted before this call; callbacks posted while running wait for the next frame.
    static void runPending();
    // What is queued plus the work under way that will post here.
    static std::size_t pending();
    // Drops what is queued, after the work under way has posted.
    static void clear();

    // A worker took a job whose completion will be posted; endWork after posting it.
    static void beginWork();
    static void endWork();
    static void setSettled(bool on);
    static bool settled();

    // Waking a sleeping worker costs the waking thread tens of microseconds of system time, more
    // than a whole frame's logic. A worker handed a job during a frame is woken once that frame's
    // own work is done (wakeWorkers, before it is drawn, timed as the frame's Wake part); outside a
    // frame, at once. A worker that goes away calls forgetWake first.
    static void wake(std::condition_variable& worker);
    static void forgetWake(std::condition_variable& worker);
    static void frameStarted();
    static bool wakesPending();
    static void wakeWorkers();

private:
    static void wakeLocked();
    static std::mutex mutex_;
    static std::condition_variable idle_;
    static std::vector<std::function<void()>> queue_;
    static std::size_t working_;
    static bool settled_;
    static bool inFrame_;
    static std::vector<std::condition_variable*> wakes_;
};

}  // namespace eng
