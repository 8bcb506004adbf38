#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

class Entity;

// Puts its own object at another object's position and rotation.
class playerTeleport : public Behaviour {
    SANCTUARY_COMPONENT(playerTeleport)
public:
    void TeleportPlayer(Entity* teleportTo);

    void operations(Operations& o) override;
};

}  // namespace sanctuary
