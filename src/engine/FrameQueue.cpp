#include "engine/FrameQueue.h"

#include "engine/Process.h"

namespace eng {

std::mutex FrameQueue::mutex_;
std::vector<std::function<void()>> FrameQueue::queue_;

void FrameQueue::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(fn));
}

void FrameQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
}

std::size_t FrameQueue::pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void FrameQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
}

// Completions posted for the old process must not reach the new one.
static const bool frame_queue_fresh = Process::onFresh(Process::Stage::Clear, [] { FrameQueue::clear(); });

}  // namespace eng
