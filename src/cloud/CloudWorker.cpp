/*
 * Runs queued jobs one at a time on a single thread, in the order they were given. Callers push
 * under mutex_ and wake the loop, which takes a job, drops the lock, runs it, and then runs the
 * idle work if the queue is empty. A job given through runSync() hands its exception back to the
 * caller; one given through submit() has it logged by runGuarded().
 */
#include "cloud/CloudWorker.h"

#include <cstdio>
#include <exception>

#include "engine/FrameQueue.h"
#include "engine/Log.h"

// thread_ is declared last in the class, so the mutex, conditions, queue and flags exist before
// loop() touches them.
CloudWorker::CloudWorker() : thread_([this] { loop(); }) {}

CloudWorker::~CloudWorker() {
    eng::FrameQueue::forgetWake(wake_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CloudWorker::submit(std::function<void()> job, bool answers) {
    if (!answers) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        eng::FrameQueue::wake(wake_);
        return;
    }
    eng::FrameQueue::beginWork();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back([job = std::move(job)] {
            // A destructor ends the count, so a job that throws still balances beginWork().
            struct Done {
                ~Done() { eng::FrameQueue::endWork(); }
            } done;
            job();
        });
    }
    eng::FrameQueue::wake(wake_);
}

// Must not be called from a job: the worker would wait for itself.
void CloudWorker::runSync(const std::function<void()>& job) {
    std::mutex m;
    std::condition_variable cv;
    bool ran = false;
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back([&] {
            try {
                job();
            } catch (...) {
                error = std::current_exception();
            }
            // Notifying with m held keeps the caller from returning, and so destroying cv, before
            // notify_all() is done.
            std::lock_guard<std::mutex> l(m);
            ran = true;
            cv.notify_all();
        });
    }
    wake_.notify_one();
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [&] { return ran; });
    if (error) std::rethrow_exception(error);
}

void CloudWorker::setIdle(std::function<void()> idle) {
    std::lock_guard<std::mutex> lock(mutex_);
    idleWork_ = std::move(idle);
}

void CloudWorker::wait() {
    wake_.notify_one();  // its wake may be waiting for the frame's end
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void CloudWorker::runGuarded(const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& e) {
        // A job reports its own errors; one that escapes must not take the game down.
        eng::Log::error(std::string("cloud: a service job failed: ") + e.what());
    } catch (...) {
        eng::Log::error("cloud: a service job failed");
    }
}

void CloudWorker::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, nothing left
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set before the lock is dropped and kept through the idle work, or wait() would return
        // early.
        busy_ = true;
        lock.unlock();
        runGuarded(job);
        lock.lock();
        if (jobs_.empty() && idleWork_) {
            lock.unlock();
            runGuarded(idleWork_);
            lock.lock();
        }
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}
