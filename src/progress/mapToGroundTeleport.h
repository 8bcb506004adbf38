#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// A map button that teleports the player into the world, once the zone progress
// reaches `progressRequirement`. Without a location the button does nothing.
class mapToGroundTeleport : public Behaviour {
    SANCTUARY_COMPONENT(mapToGroundTeleport)
public:
    Ref<Entity> location;
    int32_t progressRequirement = 0;

    void describe(Fields& f) override;
    void onStart() override;

private:
    void changePlayerLocation();
};

}  // namespace sanctuary
