#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace sanctuary {

// One background thread that runs posted jobs in order. Internal to the
// services: the sign-in client runs its requests, continuations and
// notifications here.
class ServiceWorker {
public:
    ServiceWorker();
    // stop(), then waits for the thread, or lets it finish on its own when the
    // worker is destroyed from its own thread.
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    // Queues `run`; `cancel` is called instead if the worker stops before `run`
    // starts. False (nothing queued, nothing called) once stopped.
    bool post(std::function<void()> run, std::function<void()> cancel = {});
    // Refuses new jobs and cancels the queued ones; the running job finishes.
    void stop();
    // stop(), then waits until the running job has finished and the thread is gone.
    // From the worker's own thread it only stops.
    void join();
    // True on the worker's own thread.
    bool onWorkerThread() const { return std::this_thread::get_id() == threadId_; }

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
    std::thread thread_;
    std::thread::id threadId_;
};

}  // namespace sanctuary
