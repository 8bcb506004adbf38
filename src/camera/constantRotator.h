#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Spins its entity about its own x, y and z axes at constant speeds.
class constantRotator : public Behaviour {
    SANCTUARY_COMPONENT(constantRotator)
public:
    // Degrees per second about the own x, y and z axes.
    float speedx = 0;
    float speedy = 0;
    float speedz = 0;

    void onUpdate() override;
    void describe(Fields& f) override;
};

}  // namespace sanctuary
