#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Quits the app (bound to a button).
class ApplicationManager : public Behaviour {
    SANCTUARY_COMPONENT(ApplicationManager)
public:
    // Asks the application to stop after the current frame.
    void Quit();

    void operations(Operations& o) override;
};

}  // namespace sanctuary
