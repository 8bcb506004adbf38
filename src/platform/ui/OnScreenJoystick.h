#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/OnScreenControl.h"

namespace sanctuary {

class RectTransform;

// An on-screen joystick: a finger that goes down inside the element's rectangle
// deflects it from the rectangle's centre; `value()` is the deflection divided by
// `movementRange` (pixels), length <= 1, and zero once the finger lifts.
// The optional `handle` (the knob) is moved to show the deflection.
class OnScreenJoystick : public OnScreenControl {
    SANCTUARY_COMPONENT(OnScreenJoystick)
public:
    Ref<RectTransform> handle;

    void describe(Fields& f) override;

protected:
    Vector2 originFor(Vector2 pressPosition) const override;
    void valueChanged() override;
};

}  // namespace sanctuary
