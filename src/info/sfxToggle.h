#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Bound to a toggle's value change: its own object is active exactly when the value is true.
class sfxToggle : public Behaviour {
    SANCTUARY_COMPONENT(sfxToggle)
public:
    void ValueChanged(bool value);

    void operations(Operations& o) override;
};

}  // namespace sanctuary
