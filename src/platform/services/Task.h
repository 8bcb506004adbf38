#pragma once

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/services/ServiceError.h"

namespace sanctuary {

template <class T>
class TaskSource;

// The result of an asynchronous service call that a TaskSource finishes once:
// with a value, with an error (always an aggregate) or cancelled. A copyable
// handle; every copy sees the same outcome.
template <class T>
class Task {
public:
    enum class Status { Running, Succeeded, Faulted, Canceled };

    Status status() const {
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }
    // True once finished, whichever way.
    bool isCompleted() const { return status() != Status::Running; }
    bool isSucceeded() const { return status() == Status::Succeeded; }
    bool isFaulted() const { return status() == Status::Faulted; }
    bool isCanceled() const { return status() == Status::Canceled; }

    // The value; only after success.
    const T& result() const {
        std::lock_guard lock(state_->mutex);
        assert(state_->status == Status::Succeeded);
        return *state_->value;
    }
    // The aggregate error; only after a fault.
    const ServiceError& error() const {
        std::lock_guard lock(state_->mutex);
        assert(state_->status == Status::Faulted);
        return *state_->error;
    }

    // Runs `continuation` once with this task after it finishes, on the thread
    // that finishes it. One attached after the finish is handed to the
    // producer's thread (the service's worker) or, when that is gone, run at once.
    void continueWith(std::function<void(const Task&)> continuation) const {
        std::unique_lock lock(state_->mutex);
        if (state_->status == Status::Running) {
            state_->continuations.push_back(std::move(continuation));
            return;
        }
        auto post = state_->post;
        lock.unlock();
        Task self = *this;
        auto run = [self, continuation = std::move(continuation)] { continuation(self); };
        if (!post || !post(run)) run();
    }

    // Blocks up to `timeout` for the finish; true when finished.
    bool wait(std::chrono::milliseconds timeout) const {
        std::unique_lock lock(state_->mutex);
        return state_->finished.wait_for(lock, timeout, [&] { return state_->status != Status::Running; });
    }

    // The task as an operation a routine can co_await.
    std::shared_ptr<AsyncOperation> operation() const { return state_; }

private:
    friend class TaskSource<T>;

    struct State : AsyncOperation {
        bool isDone() const override {
            std::lock_guard lock(mutex);
            return status != Status::Running;
        }

        mutable std::mutex mutex;
        std::condition_variable finished;
        Status status = Status::Running;
        std::optional<T> value;
        std::optional<ServiceError> error;
        std::vector<std::function<void(const Task&)>> continuations;
        std::function<bool(std::function<void()>)> post;
    };

    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

// The producing side of a Task: finishes it once and runs its continuations.
template <class T>
class TaskSource {
public:
    // `post` hands continuations attached after the finish to the producer's
    // thread; it returns false when it cannot (the thread has stopped).
    explicit TaskSource(std::function<bool(std::function<void()>)> post = {})
        : state_(std::make_shared<typename Task<T>::State>()) {
        state_->post = std::move(post);
    }

    Task<T> task() const { return Task<T>(state_); }

    // Each returns false, changing nothing, when the task has already finished.
    bool setResult(T value) {
        return finish(Task<T>::Status::Succeeded, [&](auto& state) { state.value.emplace(std::move(value)); });
    }
    // A plain error is wrapped into an aggregate.
    bool setError(ServiceError error) {
        if (!error.isAggregate()) error = ServiceError::aggregate({std::move(error)});
        return finish(Task<T>::Status::Faulted, [&](auto& state) { state.error.emplace(std::move(error)); });
    }
    bool setCanceled() {
        return finish(Task<T>::Status::Canceled, [](auto&) {});
    }

private:
    template <class Fill>
    bool finish(typename Task<T>::Status status, Fill fill) {
        std::vector<std::function<void(const Task<T>&)>> continuations;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status != Task<T>::Status::Running) return false;
            fill(*state_);
            state_->status = status;
            continuations.swap(state_->continuations);
        }
        state_->finished.notify_all();
        Task<T> done(state_);
        for (auto& continuation : continuations) continuation(done);
        return true;
    }

    std::shared_ptr<typename Task<T>::State> state_;
};

}  // namespace sanctuary
