#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// Two arrows that show whether a panel is open: while closed the left arrow
// shows; the first Toggle() shows the right one.
class arrowToggle : public Behaviour {
    SANCTUARY_COMPONENT(arrowToggle)
public:
    Ref<Entity> leftArrow;
    Ref<Entity> rightArrow;
    bool closed = true;

    // Swaps the arrows and flips `closed`.
    void Toggle();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
