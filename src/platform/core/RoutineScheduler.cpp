/*
 * Drives coroutines from their start through each wait to their end. A started routine runs at
 * once; when it awaits, the awaiter calls back into the scheduler, which records the wait for the
 * entry on top of runningStack_, and a later resumeDue pass continues it. entries_, readyAt_ and
 * readyFrame_ are parallel arrays that share one index and must grow, shrink and move together. An
 * ended routine loses its coroutine frame at once, but its entry stays in place until a pass can
 * compact the arrays without disturbing indices in use.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"

namespace sanctuary {

namespace {
constexpr double never = std::numeric_limits<double>::infinity();
}  // namespace

void Routine::promise_type::Awaiter::await_suspend(Handle) const noexcept {
    promise->scheduler->suspendCurrent(kind, value);
}

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
    entries_.clear();
    readyAt_.clear();
    readyFrame_.clear();
    runningStack_.clear();
}

RoutineHandle RoutineScheduler::start(Routine routine, Behaviour* owner) {
    Routine::Handle handle = routine.release();
    if (!handle) return {};
    handle.promise().scheduler = this;
    // Ids only grow and entries are appended, so entries_ stays sorted by id, which the binary
    // search in findEntry depends on.
    uint64_t id = nextId_++;
    entries_.push_back(Entry{id, handle, owner, Routine::WaitKind::None, false, false, 0, 0});
    readyAt_.push_back(never);
    readyFrame_.push_back(0);
    // Recorded before the first resume, because a routine that ends without waiting is finished
    // inside resume, which must find the id here to remove it.
    if (owner) owner->routines_.push_back({id});
    resume(entries_.size() - 1);
    return {id};
}

void RoutineScheduler::suspendCurrent(Routine::WaitKind kind, double value) {
    assert(!runningStack_.empty());
    // A routine may start another one while running, so the one suspending now is the innermost,
    // at the back of the stack.
    Entry& e = entries_[runningStack_.back()];
    e.kind = kind;
    e.suspendFrame = runtime_.time().frameCount();
    e.wakeTime = kind == Routine::WaitKind::Seconds ? runtime_.time().time() + value : 0;
    size_t index = runningStack_.back();
    // With seconds(0.5) awaited at time 2.0 in frame 100, the entry becomes eligible from frame
    // 101 on and once the time reaches 2.5.
    readyFrame_[index] = e.suspendFrame + 1;
    // Conditions and operations are tested every frame; only seconds have a time.
    readyAt_[index] = kind == Routine::WaitKind::Seconds ? e.wakeTime : -never;
}

void RoutineScheduler::resume(size_t index) {
    runningStack_.push_back(index);
    entries_[index].running = true;
    readyAt_[index] = never;
    Routine::Handle handle = entries_[index].handle;
    // The routine's code may call start and reallocate entries_, so the handle is copied
    // beforehand and the entry is looked up again by index afterwards.
    handle.resume();
    runningStack_.pop_back();
    Entry& e = entries_[index];
    e.running = false;
    if (handle.promise().error) {
        // Copied out before finish destroys the frame, since the promise holding the exception
        // lives in that frame.
        std::exception_ptr error = handle.promise().error;
        handle.promise().error = nullptr;
        runtime_.reportException("routine", error);
        finish(e);
    } else if (handle.done() || e.finished) {
        finish(e);
    }
}

void RoutineScheduler::finish(Entry& e) {
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
    e.finished = true;
    // The index comes from the entry's address, so e must be an element of entries_, not a copy.
    readyAt_[static_cast<size_t>(&e - entries_.data())] = never;
    if (e.owner) {
        auto& list = e.owner->routines_;
        // Removes the id from the owner's own list as well, so code walking routines_ while
        // stopping routines must expect it to shrink.
        list.erase(std::remove(list.begin(), list.end(), RoutineHandle{e.id}), list.end());
        e.owner = nullptr;
    }
    dirty_ = true;
}

RoutineScheduler::Entry* RoutineScheduler::findEntry(uint64_t id) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::findEntry(uint64_t id) const {
    return const_cast<RoutineScheduler*>(this)->findEntry(id);
}

void RoutineScheduler::stop(RoutineHandle handle) {
    Entry* e = findEntry(handle.id);
    if (!e || e->finished) return;
    // A running coroutine's frame must not be destroyed under it. The flag makes running() report
    // false at once, and resume does the destruction when control returns.
    if (e->running) {
        // The routine stopped itself (or an ancestor of its entity); end it once it suspends.
        e->finished = true;
        return;
    }
    finish(*e);
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    const Entry* e = findEntry(handle.id);
    return e && !e->finished;
}

void RoutineScheduler::resumeDue() {
    const uint64_t frame = runtime_.time().frameCount();
    const double now = runtime_.time().time();
    // Routines started during this pass are not resumed by it.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // A seconds wait resumes no earlier than the frame after it began; the small
        // tolerance keeps sums of float frame times from missing the mark.
        if (readyAt_[i] > now + 1e-7 || readyFrame_[i] > frame) continue;
        Entry& e = entries_[i];
        if (e.finished || e.running || e.suspendFrame >= frame) continue;
        bool due = false;
        switch (e.kind) {
            case Routine::WaitKind::NextFrame: due = true; break;
            case Routine::WaitKind::Seconds: due = true; break;
            case Routine::WaitKind::Until: {
                auto& predicate = e.handle.promise().predicate;
                try {
                    // An empty predicate counts as satisfied, as does a null operation below, so
                    // neither leaves the routine waiting forever.
                    due = !predicate || predicate();
                } catch (...) {
                    runtime_.reportException("routine condition", std::current_exception());
                    finish(entries_[i]);
                    continue;
                }
                break;
            }
            case Routine::WaitKind::Operation: {
                auto& op = e.handle.promise().operation;
                due = !op || op->isDone();
                break;
            }
            case Routine::WaitKind::None: due = true; break;
        }
        if (due) {
            // Released before resuming, because the routine may store its next predicate or
            // operation in the same promise field, and clearing afterwards would wipe it.
            if (e.kind == Routine::WaitKind::Operation) e.handle.promise().operation.reset();
            if (e.kind == Routine::WaitKind::Until) e.handle.promise().predicate = nullptr;
            resume(i);
        }
    }
    // Compaction moves entries, so it waits until no index is held on runningStack_. Survivors
    // keep their order: ids 4, 5, 6 with 5 finished become 4, 6, still sorted for findEntry.
    if (dirty_ && runningStack_.empty()) {
        size_t out = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].finished) continue;
            entries_[out] = entries_[i];
            readyAt_[out] = readyAt_[i];
            readyFrame_[out] = readyFrame_[i];
            ++out;
        }
        entries_.resize(out);
        readyAt_.resize(out);
        readyFrame_.resize(out);
        dirty_ = false;
    }
}

}  // namespace sanctuary
