/*
 * Runs queued jobs on threads started as needed, up to limit_; lock_ guards the queue and the
 * counts, and shutdown must come before destruction once a thread has started.
 */
#include "matchmaker/ConnectionWorkers.h"

#include <system_error>

ConnectionWorkers::ConnectionWorkers(size_t limit) : limit_(limit) {}

void ConnectionWorkers::enqueue(std::function<void()> job) {
    std::lock_guard guard(lock_);
    jobs_.push_back(std::move(job));
    // idle_ drops only when a woken worker holds the lock again: with one idle, two quick jobs
    // give 1 > 1, no thread, then 2 > 1, a new one.
    if (jobs_.size() > idle_ && workers_.size() < limit_) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // No thread to be had: the job waits for a worker that has one.
        }
    }
    wake_.notify_one();
}

void ConnectionWorkers::shutdown() {
    {
        std::lock_guard guard(lock_);
        ending_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

void ConnectionWorkers::work() {
    std::unique_lock guard(lock_);
    for (;;) {
        ++idle_;
        wake_.wait(guard, [this] { return !jobs_.empty() || ending_; });
        --idle_;
        // The queue is empty here only when ending_ is set, so jobs still queued at shutdown run
        // first.
        if (jobs_.empty())
            return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        guard.unlock();
        job();
        guard.lock();
    }
}
