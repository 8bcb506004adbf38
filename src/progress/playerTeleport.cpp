/*
 * Copies the position and rotation of a given entity onto its own transform, offered as the
 * operation TeleportPlayer; a null target leaves the pose unchanged.
 */
#include "progress/playerTeleport.h"

#include "platform/core/Entity.h"
#include "platform/core/Operations.h"
#include "platform/core/Transform.h"

namespace sanctuary {

void playerTeleport::operations(Operations& o) { o.add("TeleportPlayer", this, &playerTeleport::TeleportPlayer); }

void playerTeleport::TeleportPlayer(Entity* teleportTo) {
    if (!teleportTo) return;
    transform().setPositionAndRotation(teleportTo->transform().position(), teleportTo->transform().rotation());
}

}  // namespace sanctuary
