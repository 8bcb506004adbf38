#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// Hides and shows the on-screen controls and the info dots when the second tap
// of a double tap lands off the UI.
class doubleTap : public Behaviour {
    SANCTUARY_COMPONENT(doubleTap)
public:
    // When true the joystick stays hidden.
    bool inSky = false;
    // The active state the next double tap applies.
    bool UIon = false;
    Ref<Entity> joystick;
    Ref<Entity> UItoHide;
    Ref<Entity> dotParent;

    void describe(Fields& f) override;
    void onUpdate() override;
};

}  // namespace sanctuary
