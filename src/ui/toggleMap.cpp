/*
 * Flips an entity's active state after a delay taken from a fade manager. toggle computes the
 * delay and starts flipAfter, which looks up the map only when the wait is over.
 */
#include "ui/toggleMap.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "ui/fadeManager.h"

namespace sanctuary {

void toggleMap::describe(Fields& f) {
    f.field("map", map);
    f.field("currentFadeManger", currentFadeManger);
}

void toggleMap::operations(Operations& o) { o.add("toggle", this, &toggleMap::toggle); }

// A fade duration of 0.5 puts the flip 2.5 s after the call.
void toggleMap::toggle() {
    fadeManager* fade = currentFadeManger.get();
    if (!fade) {
        runtime().log().warning("toggleMap on \"{0}\": no fade manager set; the map is not switched", entity().name());
        return;
    }
    // The duration is read now: it belongs to the phase running at the press.
    startRoutine(flipAfter(5.0 * fade->getDuration()));
}

Routine toggleMap::flipAfter(double delay) {
    co_await seconds(delay);
    Entity* target = map.get();
    if (!target) {
        runtime().log().warning("toggleMap on \"{0}\": the map object is missing", entity().name());
        co_return;
    }
    // Inverts the state found at this moment, so two presses in a row cancel out once both waits
    // have ended.
    target->setActive(!target->activeSelf());
}

}  // namespace sanctuary
