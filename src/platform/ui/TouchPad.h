#pragma once

#include "platform/ui/OnScreenControl.h"

namespace sanctuary {

// An on-screen touch pad: a finger that goes down anywhere inside the element's
// rectangle drives it relative to where it went down; `value()` is that offset
// divided by `movementRange` (pixels), length <= 1, and zero once the finger lifts.
class TouchPad : public OnScreenControl {
    SANCTUARY_COMPONENT(TouchPad)
public:
    void describe(Fields& f) override;

protected:
    Vector2 originFor(Vector2 pressPosition) const override { return pressPosition; }
};

}  // namespace sanctuary
