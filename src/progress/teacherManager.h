#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// The teacher's tools: keeps the screen awake and places the player anywhere,
// without the zone gate.
class teacherManager : public Behaviour {
    SANCTUARY_COMPONENT(teacherManager)
public:
    Ref<Entity> player;
    Ref<Entity> playerCamera;

    // The player goes to the place's position, the camera takes its rotation.
    void movePlayer(Entity* loc);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onStart() override;
};

}  // namespace sanctuary
