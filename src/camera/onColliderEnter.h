#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;
class lookAtObject;

// Shows a UI plane while the player is in its trigger volume: a collider tagged
// "Player" entering switches on the billboard and the plane; one leaving hides
// the plane (the billboard stays on). Other tags are ignored.
class onColliderEnter : public Behaviour {
    SANCTUARY_COMPONENT(onColliderEnter)
public:
    Ref<lookAtObject> lookAtScript;
    Ref<Entity> UIPlane;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void describe(Fields& f) override;

private:
    void show(bool planeActive);
};

}  // namespace sanctuary
