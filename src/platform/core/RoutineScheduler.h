#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Routine.h"

namespace sanctuary {

class Behaviour;
class Runtime;

// Runs the engine's routines: starts them, resumes those whose wait is over once
// per frame (in start order), and ends them with their owner. Main thread only.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& runtime) : runtime_(runtime) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` at once up to its first wait. `owner` may be null.
    RoutineHandle start(Routine routine, Behaviour* owner);
    // Ends the routine; safe on finished routines and from inside the routine itself.
    void stop(RoutineHandle handle);
    bool running(RoutineHandle handle) const;
    // Resumes every routine whose wait is over; called once per frame.
    void resumeDue();
    size_t count() const { return entries_.size(); }
    // Destroys every routine without resuming it (engine shutdown).
    void clear();

    // Called by the awaiters while the routine `promise` is suspending.
    void suspendCurrent(Routine::WaitKind kind, double value);

private:
    struct Entry {
        uint64_t id;
        Routine::Handle handle;
        Behaviour* owner;
        Routine::WaitKind kind;
        bool running;
        bool finished;
        uint64_t suspendFrame;
        double wakeTime;
    };
    // Resumes entry `index`; returns false when the routine has ended.
    void resume(size_t index);
    void finish(Entry& entry);
    Entry* findEntry(uint64_t id);
    const Entry* findEntry(uint64_t id) const;

    Runtime& runtime_;
    std::vector<Entry> entries_;
    // Hot copies of each entry's wake-up, scanned every frame: the earliest game
    // time and frame it may resume at (infinity while running or finished).
    std::vector<double> readyAt_;
    std::vector<uint64_t> readyFrame_;
    uint64_t nextId_ = 1;
    std::vector<size_t> runningStack_;
    bool dirty_ = false;
};

}  // namespace sanctuary
