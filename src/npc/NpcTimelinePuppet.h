#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Animator;

// Lets a timeline drive an NPC through the walking NPCs' parameters: at each
// physics step "Forward", "Turn" (at once, no damping) and "Action" take the
// values the timeline wrote into the fields.
class NpcTimelinePuppet : public Behaviour {
    SANCTUARY_COMPONENT(NpcTimelinePuppet)
public:
    float forwardValue = 0;
    float turnValue = 0;
    int32_t actionValue = 0;
    Ref<Animator> animator;
    int32_t forwardParamHash;
    int32_t turnParamHash;
    int32_t actionParamHash;

    NpcTimelinePuppet();
    void describe(Fields& fields) override;
    void onCreate() override;
    void onFixedUpdate() override;
};

}  // namespace sanctuary
