#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/AsyncOperation.h"

namespace sanctuary {

class RoutineScheduler;

// Wait for the next frame.
struct NextFrame {};
// Wait until at least `seconds` of game time have passed (resumes no earlier than the next frame).
struct Seconds {
    double seconds;
};
// Wait until `predicate` holds; tested once per frame, from the next frame on.
struct Until {
    std::function<bool()> predicate;
};

inline NextFrame nextFrame() { return {}; }
inline Seconds seconds(double s) { return {s}; }
inline Until until(std::function<bool()> predicate) { return {std::move(predicate)}; }

// Identifies a started routine; empty when default-made.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A stepped routine: a C++20 coroutine returning Routine, started with
// Behaviour::startRoutine (or RoutineScheduler::start). Waits with
// co_await nextFrame(), seconds(s), until(pred) or a shared_ptr<AsyncOperation>.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : uint8_t { None, NextFrame, Seconds, Until, Operation };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::function<bool()> predicate;
        std::shared_ptr<AsyncOperation> operation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            promise_type* promise;
            WaitKind kind;
            double value;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept;
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame) { return {this, WaitKind::NextFrame, 0}; }
        Awaiter await_transform(Seconds s) { return {this, WaitKind::Seconds, s.seconds}; }
        Awaiter await_transform(Until u) {
            predicate = std::move(u.predicate);
            return {this, WaitKind::Until, 0};
        }
        template <class T>
            requires std::is_base_of_v<AsyncOperation, T>
        Awaiter await_transform(std::shared_ptr<T> op) {
            operation = std::move(op);
            return {this, WaitKind::Operation, 0};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over to a scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace sanctuary
