/*
 * Hides one button and later shows the component's own, both through setButtonShown. That helper
 * switches the Button and Image components and leaves the entity's active state alone.
 */
#include "ui/waitToActivateButton.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace sanctuary {

namespace {
// Either component may be absent; the other is still switched.
void setButtonShown(Entity& target, bool shown) {
    if (Button* button = target.getComponent<Button>()) button->setEnabled(shown);
    if (Image* image = target.getComponent<Image>()) image->setEnabled(shown);
}
}  // namespace

void waitToActivateButton::describe(Fields& f) { f.field("buttonToDisable", buttonToDisable); }

void waitToActivateButton::operations(Operations& o) { o.add("activate", this, &waitToActivateButton::activate); }

void waitToActivateButton::activate() {
    if (Entity* target = buttonToDisable.get())
        setButtonShown(*target, false);
    else
        runtime().log().warning("waitToActivateButton on \"{0}\": no button to disable", entity().name());
    // Started even when there was nothing to hide, so the own button is switched on after the wait
    // in both cases.
    startRoutine(waitToActivate());
}

Routine waitToActivateButton::waitToActivate() {
    co_await seconds(2);
    setButtonShown(entity(), true);
}

}  // namespace sanctuary
