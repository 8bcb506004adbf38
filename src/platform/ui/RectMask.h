#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Clips the elements below it to its own rectangle: while enabled, nothing in its
// subtree is hit by a pointer outside that rectangle (a scroll view's viewport).
class RectMask : public Behaviour {
    SANCTUARY_COMPONENT(RectMask)
};

}  // namespace sanctuary
