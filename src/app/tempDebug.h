#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// A log hook for buttons while wiring a scene.
class tempDebug : public Behaviour {
    SANCTUARY_COMPONENT(tempDebug)
public:
    // Logs "this function is working number is" followed directly by `number`.
    void debug(int number);

    void operations(Operations& o) override;
};

}  // namespace sanctuary
