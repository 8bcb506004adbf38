/*
 * Runs posted jobs one after another on a background thread. Posting threads and the loop meet in
 * the shared Queue, whose mutex guards the job list and the stopping flag. Callbacks run with the
 * mutex released, so a job may itself post or stop. stop() sets the flag and empties the list in
 * one locked step, so a job is either taken by the thread or cancelled, never both.
 */
#include "platform/services/ServiceWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace sanctuary {

struct ServiceWorker::Queue {
    struct Job {
        std::function<void()> run;
        std::function<void()> cancel;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
};

ServiceWorker::ServiceWorker() : queue_(std::make_shared<Queue>()) {
    // The thread owns the queue too, so it stays valid if the worker object goes first.
    thread_ = std::thread([queue = queue_] {
        for (;;) {
            Queue::Job job;
            {
                std::unique_lock lock(queue->mutex);
                queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
                // Woken with no job means stopping is set; this is the loop's way out.
                if (queue->jobs.empty()) return;
                job = std::move(queue->jobs.front());
                queue->jobs.pop_front();
            }
            // A failing job must not take the thread, and the jobs behind it, down.
            try {
                job.run();
            } catch (...) {
            }
        }
    });
    threadId_ = thread_.get_id();
}

ServiceWorker::~ServiceWorker() {
    stop();
    if (!thread_.joinable()) return;
    // A thread cannot join itself. Once detached, the loop still holds the queue, finds it empty
    // and ends.
    if (onWorkerThread())
        thread_.detach();
    else
        thread_.join();
}

void ServiceWorker::join() {
    stop();
    if (thread_.joinable() && !onWorkerThread()) thread_.join();
}

bool ServiceWorker::post(std::function<void()> run, std::function<void()> cancel) {
    {
        std::lock_guard lock(queue_->mutex);
        if (queue_->stopping) return false;
        queue_->jobs.push_back({std::move(run), std::move(cancel)});
    }
    queue_->wake.notify_one();
    return true;
}

void ServiceWorker::stop() {
    std::deque<Queue::Job> dropped;
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
        dropped.swap(queue_->jobs);
    }
    queue_->wake.notify_one();
    for (auto& job : dropped)
        if (job.cancel) job.cancel();
}

}  // namespace sanctuary
