/*
 * Passes callbacks from posting threads to whoever takes them, with one mutex guarding both the
 * list and the closed flag.
 */
#include "platform/core/MainThreadQueue.h"

#include <utility>

namespace sanctuary {

bool MainThreadQueue::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            work_.push_back(std::move(work));
            posted_.notify_all();
            return true;
        }
    }
    // `work` is dropped outside the lock: its captures may post in their destructors.
    return false;
}

bool MainThreadQueue::waitForWork(std::chrono::steady_clock::duration timeout) {
    std::unique_lock lock(mutex_);
    // The condition is tested before waiting and after each wake-up, so earlier posts are not
    // missed and spurious wake-ups do not end the wait.
    posted_.wait_for(lock, timeout, [this] { return !work_.empty() || closed_; });
    return !work_.empty();
}

bool MainThreadQueue::hasWork() const {
    std::lock_guard lock(mutex_);
    return !work_.empty();
}

std::vector<std::function<void()>> MainThreadQueue::take() {
    std::vector<std::function<void()>> batch;
    std::lock_guard lock(mutex_);
    // Leaves the queue empty, so work posted while the batch runs waits for the next take.
    batch.swap(work_);
    return batch;
}

void MainThreadQueue::close() {
    // Declared outside the locked block so that the callbacks are destroyed after unlocking; their
    // destructors may post.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(work_);
        posted_.notify_all();
    }
}

bool MainThreadQueue::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace sanctuary
