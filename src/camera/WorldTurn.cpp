/*
 * Saves the world position of the root's first child and later restores it along with the root's
 * rotation.
 */
#include "camera/WorldTurn.h"

#include "platform/core/Entity.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"

namespace sanctuary {

void WorldTurn::remember(const Entity* worldRoot) {
    if (!worldRoot || worldRoot->childCount() == 0) return;
    contentHome_ = worldRoot->child(0).transform().position();
    remembered_ = true;
}

void WorldTurn::undo(Entity* worldRoot) const {
    if (!worldRoot) return;
    // The rotation must come first: turning the root carries its child along, which would spoil a
    // position already restored.
    worldRoot->transform().setLocalRotation(Quaternion::identity());
    if (remembered_ && worldRoot->childCount() > 0) worldRoot->child(0).transform().setPosition(contentHome_);
}

}  // namespace sanctuary
