#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace sanctuary {

// Reveals the first child of its entity `timeToWait` seconds after the
// component's first frame (0: on the frame after that).
class waitToShowObject : public Behaviour {
    SANCTUARY_COMPONENT(waitToShowObject)
public:
    float timeToWait = 0;  // seconds

    // Waits `timeToWait` seconds, then activates the first child.
    Routine waitToShow();

    void describe(Fields& f) override;
    void onStart() override;
};

}  // namespace sanctuary
