#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace sanctuary {

// A shared pointer that threads load and replace as a whole: load, store and
// compare-and-swap. Like the standard library's atomic shared pointer it guards
// the pointer with one spin flag held for a few instructions; written out here
// with acquire/release ordering so that thread checkers see every hand-over.
template <class T>
class AtomicSharedPtr {
public:
    AtomicSharedPtr() = default;
    explicit AtomicSharedPtr(std::shared_ptr<T> value) : value_(std::move(value)) {}
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

    std::shared_ptr<T> load() const {
        Guard g(busy_);
        return value_;
    }
    void store(std::shared_ptr<T> value) {
        Guard g(busy_);
        value_.swap(value);
    }
    // Replaces the pointer with `desired` when it still equals `expected`; otherwise
    // puts the current pointer into `expected` and returns false.
    bool compareExchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        Guard g(busy_);
        if (value_ == expected) {
            value_.swap(desired);
            return true;
        }
        expected = value_;
        return false;
    }

private:
    struct Guard {
        std::atomic<bool>& flag;
        explicit Guard(std::atomic<bool>& f) : flag(f) {
            while (flag.exchange(true, std::memory_order_acquire))
                while (flag.load(std::memory_order_relaxed)) std::this_thread::yield();
        }
        ~Guard() { flag.store(false, std::memory_order_release); }
    };
    mutable std::atomic<bool> busy_{false};
    std::shared_ptr<T> value_;
};

}  // namespace sanctuary
