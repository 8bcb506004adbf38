/*
 * Starts a single routine from onStart that waits, then activates the first child or logs a
 * warning.
 */
#include "ui/waitToShowObject.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void waitToShowObject::describe(Fields& f) { f.field("timeToWait", timeToWait); }

void waitToShowObject::onStart() { startRoutine(waitToShow()); }

Routine waitToShowObject::waitToShow() {
    co_await seconds(timeToWait);
    Entity& self = entity();
    // Checked after the wait, because children can change meanwhile; the count comes first so that
    // child(0) is not asked of an empty entity.
    if (self.childCount() == 0 || !self.child(0).alive()) {
        runtime().log().warning("waitToShowObject on \"{0}\": there is no child to show", self.name());
        co_return;
    }
    self.child(0).setActive(true);
}

}  // namespace sanctuary
