#include "platform/ui/OnScreenJoystick.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"

namespace sanctuary {

void OnScreenJoystick::describe(Fields& f) {
    OnScreenControl::describe(f);
    f.field("handle", handle);
}

Vector2 OnScreenJoystick::originFor(Vector2) const {
    const RectTransform* rect = entity().getComponent<RectTransform>();
    return rect ? rect->screenRect().center() : Vector2{};
}

void OnScreenJoystick::valueChanged() {
    RectTransform* knob = handle.get();
    if (!knob) return;
    // The knob's offset is in its parent's units; the range is in screen pixels.
    Vector2 perUnit = knob->pixelsPerUnit();
    Vector2 offset = value() * movementRange;
    knob->anchoredPosition = {perUnit.x != 0 ? offset.x / perUnit.x : 0, perUnit.y != 0 ? offset.y / perUnit.y : 0};
}

}  // namespace sanctuary
