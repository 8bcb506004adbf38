/*
 * Swaps which of two view buttons can be seen and pressed, through one operation that the scene
 * can call.
 */
#include "camera/skyViewButtons.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace sanctuary {

namespace {
// Switches the components and not the entity, whose active state stays as it was. A null button or
// an absent Image or Button is skipped.
void enableButton(Entity* button, bool on) {
    if (!button) return;
    if (Image* image = button->getComponent<Image>()) image->setEnabled(on);
    if (Button* control = button->getComponent<Button>()) control->setEnabled(on);
}
}  // namespace

void skyViewButtons::describe(Fields& f) {
    f.field("angelView", angelView);
    f.field("normalView", normalView);
}

void skyViewButtons::operations(Operations& o) {
    o.add("showGroundButton", this, &skyViewButtons::showGroundButton);
}

void skyViewButtons::showGroundButton() {
    enableButton(angelView.get(), false);
    enableButton(normalView.get(), true);
}

}  // namespace sanctuary
