#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace sanctuary {

// The sun: light from far away, shining along its entity's forward (+z). The
// first enabled light of the loaded scenes lights the frame.
class Light : public Behaviour {
    SANCTUARY_COMPONENT(Light)
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    // Multiplies the colour, >= 0.
    float intensity = 1;

    void describe(Fields& f) override;
};

}  // namespace sanctuary
