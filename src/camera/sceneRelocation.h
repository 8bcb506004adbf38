#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Entity;

// Moves a world root (its own entity) under a chosen point without moving the
// world's content: the root goes to the point on the ground, its first child is
// put back where `tabCenter` was.
class sceneRelocation : public Behaviour {
    SANCTUARY_COMPONENT(sceneRelocation)
public:
    // The point the root is moved under.
    Ref<Entity> centerOfScene;
    // Marks the origin of the root's first child.
    Ref<Entity> tabCenter;
    Vector3 myGroundPosition;
    Vector3 tabernaclePosition;

    // The move (bound to the scene's UI).
    void moveScene();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
