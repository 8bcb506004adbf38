#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace sanctuary {

class Runtime;

// Work handed to the main thread: any thread posts, the frame runs it at one
// point (Runtime::runPosted). The runtime owns one and hands out shared handles
// (Runtime::mainThreadQueue), so a thread that outlives the runtime may still
// post: once the runtime has ended the queue is closed and posted work is
// dropped unrun (destroyed on the posting thread).
class MainThreadQueue {
public:
    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Queues `work`; false (and `work` dropped) once the queue is closed. Safe from any thread.
    bool post(std::function<void()> work);
    // Waits until work is queued, the queue is closed or `timeout` has passed;
    // true when work is queued. Safe from any thread.
    bool waitForWork(std::chrono::steady_clock::duration timeout);
    // Whether work is queued now.
    bool hasWork() const;
    // Takes the work queued so far, in posting order.
    std::vector<std::function<void()>> take();
    // Drops what is queued and refuses later posts (the runtime's end).
    void close();
    bool closed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<std::function<void()>> work_;
    bool closed_ = false;
};

}  // namespace sanctuary
