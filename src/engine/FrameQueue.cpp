#include "engine/FrameQueue.h"

#include "engine/FrameStats.h"
#include "engine/Process.h"

namespace eng {

std::mutex FrameQueue::mutex_;
std::condition_variable FrameQueue::idle_;
std::vector<std::function<void()>> FrameQueue::queue_;
std::size_t FrameQueue::working_ = 0;
bool FrameQueue::settled_ = true;
bool FrameQueue::inFrame_ = false;
std::vector<std::condition_variable*> FrameQueue::wakes_;

void FrameQueue::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(fn));
}

void FrameQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        wakeLocked();  // a worker must be awake to be waited for
        if (settled_ && working_ > 0) {
            FrameStats::Scope wait(FrameStats::Part::Settle);
            idle_.wait(lock, [] { return working_ == 0; });
        }
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
}

std::size_t FrameQueue::pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + working_;
}

void FrameQueue::clear() {
    // Work under way would post into the cleared queue afterwards: let it finish first.
    std::unique_lock<std::mutex> lock(mutex_);
    wakeLocked();
    inFrame_ = false;
    idle_.wait(lock, [] { return working_ == 0; });
    queue_.clear();
}

// Completions posted for the old process must not reach the new one.
static const bool frame_queue_fresh = Process::onFresh(Process::Stage::Clear, [] { FrameQueue::clear(); });
void FrameQueue::beginWork() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++working_;
}

void FrameQueue::endWork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (working_ > 0) --working_;
    }
    idle_.notify_all();
}

void FrameQueue::setSettled(bool on) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        settled_ = on;
    }
    idle_.notify_all();
}

bool FrameQueue::settled() {
    std::lock_guard<std::mutex> lock(mutex_);
    return settled_;
}

void FrameQueue::wake(std::condition_variable& worker) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inFrame_) {
        worker.notify_one();
        return;
    }
    for (auto* w : wakes_)
        if (w == &worker) return;
    wakes_.push_back(&worker);
}

void FrameQueue::forgetWake(std::condition_variable& worker) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase(wakes_, &worker);
}

void FrameQueue::frameStarted() {
    std::lock_guard<std::mutex> lock(mutex_);
    inFrame_ = true;
}

bool FrameQueue::wakesPending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !wakes_.empty();
}

void FrameQueue::wakeWorkers() {
    std::lock_guard<std::mutex> lock(mutex_);
    inFrame_ = false;
    if (wakes_.empty()) return;  // untimed: timing a part costs a system call at each end
    FrameStats::Scope wake(FrameStats::Part::Wake);
    wakeLocked();
}

// Under the lock, so that a worker forgetting its wake cannot go away meanwhile.
void FrameQueue::wakeLocked() {
    for (auto* w : wakes_) w->notify_one();
    wakes_.clear();
}

}  // namespace eng
