#pragma once

#include "npc/INpcSmb.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

// On an action state: plays the timeline of the current point's prop object.
class NpcSmbAct : public StateBehaviour, public INpcSmb {
    SANCTUARY_STATE_BEHAVIOUR(NpcSmbAct)
public:
    Ref<NpcController> npc;

    void SetNpc(NpcController* value) override { npc = Ref<NpcController>(value); }
    void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace sanctuary
