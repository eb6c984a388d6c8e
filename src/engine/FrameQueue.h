#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// The only way work from another thread (cloud replies, advert events) reaches the game:
// any thread posts, and the frame loop runs everything posted, in order, at the start of a frame.
class FrameQueue {
public:
    static void post(std::function<void()> fn);
    // Runs what was posted before this call; callbacks posted while running wait for the next frame.
    static void runPending();
    static std::size_t pending();
    static void clear();

private:
    static std::mutex mutex_;
    static std::vector<std::function<void()>> queue_;
};

}  // namespace eng
