/*
 * Switches the Button components on the direct children off and, through a timed routine, on
 * again. Both directions share setChildButtons, which walks the children anew each time, so a
 * button added during the wait is switched on as well.
 */
#include "ui/disableButtonsForAbit.h"

#include "platform/core/Entity.h"
#include "platform/core/Operations.h"
#include "platform/ui/Button.h"

namespace sanctuary {

void disableButtonsForAbit::operations(Operations& o) {
    o.add("disableAllButtons", this, &disableButtonsForAbit::disableAllButtons);
    o.add("enableAllButtons", this, &disableButtonsForAbit::enableAllButtons);
}

void disableButtonsForAbit::setChildButtons(bool enabled) {
    Entity& self = entity();
    for (int i = 0; i < self.childCount(); ++i) {
        Entity& child = self.child(i);
        // A child that is no longer alive is passed over before its components are asked for.
        if (!child.alive()) continue;
        if (Button* button = child.getComponent<Button>()) button->setEnabled(enabled);
    }
}

void disableButtonsForAbit::disableAllButtons() {
    setChildButtons(false);
    startRoutine(waitToEnable());
}

void disableButtonsForAbit::enableAllButtons() { setChildButtons(true); }

Routine disableButtonsForAbit::waitToEnable() {
    co_await seconds(1);
    enableAllButtons();
}

}  // namespace sanctuary
