#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Shows its first child while colliders are inside its trigger volume: any
// enter shows it, any leave hides it.
class openPOI : public Behaviour {
    SANCTUARY_COMPONENT(openPOI)
public:
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace sanctuary
