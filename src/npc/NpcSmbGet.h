#pragma once

#include <cstdint>

#include "npc/INpcSmb.h"
#include "platform/animation/HumanBone.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// On a fetch state: at a point with a prop, a hidden copy of the prop is put
// under the hand bone's first child on entry and shown halfway through the
// state (carrying layer on); at a point without one, the carried prop is hidden
// halfway through (carrying layer off) and destroyed when the state is left.
// Each halfway switch raises OnDrop.
class NpcSmbGet : public StateBehaviour, public INpcSmb {
    SANCTUARY_STATE_BEHAVIOUR(NpcSmbGet)
public:
    // Raised with the NPC whenever a prop is shown in or hidden from its hand.
    static Event<NpcController*> OnDrop;

    int32_t layerToToggle = 1;
    Ref<NpcController> npc;
    Ref<Entity> heldProp;
    double startTime = 0;  // game time of entry; infinity once switched this visit
    HumanBone holdyHand = HumanBone::RightHand;

    void describe(Fields& fields) override;
    void SetNpc(NpcController* value) override { npc = Ref<NpcController>(value); }
    void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
    void onDestroy() override;
};

}  // namespace sanctuary
