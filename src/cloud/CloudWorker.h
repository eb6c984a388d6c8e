#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One thread that runs a cloud service's jobs in the order they were given, so storage and password
// hashing never hold up a frame. A job given with submit() counts as work under way for the frame
// queue until it returns; it posts its own reply there.
class CloudWorker {
public:
    CloudWorker();
    // Runs what is still queued (saves the player expects kept), then stops.
    ~CloudWorker();
    CloudWorker(const CloudWorker&) = delete;
    CloudWorker& operator=(const CloudWorker&) = delete;

    // `answers`: the job posts to the frame queue, which counts it as work under way until it returns.
    void submit(std::function<void()> job, bool answers = true);
    // Runs `job` on the worker after everything queued before it, and waits for it.
    void runSync(const std::function<void()>& job);
    // Waits until every job given so far has run (and the idle work after them).
    void wait();
    // Work for the moments the queue runs empty (folding a database's log back, say): it runs on the
    // worker after a job when no other is waiting, so it never delays an answer. Set it before the
    // first job.
    void setIdle(std::function<void()> idle);

private:
    void loop();
    static void runGuarded(const std::function<void()>& job);
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    std::function<void()> idleWork_;
    bool busy_ = false, stop_ = false;
    std::thread thread_;
};
