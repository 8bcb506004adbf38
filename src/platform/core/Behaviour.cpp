/*
 * Passes enabled changes and routine calls on to the runtime and its scheduler, with the behaviour
 * as each routine's owner.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/RoutineScheduler.h"

namespace sanctuary {

Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag changes before the runtime is told, so code run by that call sees the new value.
    enabled_ = enabled;
    runtime().behaviourEnabledChanged(*this);
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    // A routine cannot run on a behaviour whose entity is inactive or gone.
    if (!alive() || !entity().activeInHierarchy()) {
        runtime().log().warning("Routine not started: {0} on \"{1}\" is inactive", typeName(), entity().name());
        return {};
    }
    RoutineHandle handle = runtime().routines().start(std::move(routine), this);
    return handle;
}

void Behaviour::stopRoutine(RoutineHandle handle) { runtime().routines().stop(handle); }

void Behaviour::stopAllRoutines() {
    std::vector<RoutineHandle> handles;
    // Emptying the member first lets the loop walk a local list that stopping a routine cannot
    // alter.
    handles.swap(routines_);
    for (RoutineHandle h : handles) runtime().routines().stop(h);
}

}  // namespace sanctuary
