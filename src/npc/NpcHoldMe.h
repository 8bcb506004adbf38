#pragma once

#include "platform/animation/HumanBone.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class AimConstraint;
class Animator;

// A prop an NPC carries from the start: it hangs under the first child of the
// `propParent` bone of the carrying NPC's rig and aims at `constraintSource`.
class NpcHoldMe : public Behaviour {
    SANCTUARY_COMPONENT(NpcHoldMe)
public:
    HumanBone propParent = HumanBone::RightHand;
    HumanBone constraintSource = HumanBone::LeftHand;
    Ref<Animator> animator;
    Ref<AimConstraint> constraint;

    void describe(Fields& fields) override;
    void onCreate() override;
};

}  // namespace sanctuary
