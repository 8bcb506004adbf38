/*
 * Hangs a carried prop under a bone of the rig above it and points its aim constraint at another
 * bone. Both are done once, in onCreate; without an animator on the prop or its parents nothing is
 * changed.
 */
#include "npc/NpcHoldMe.h"

#include "platform/animation/AimConstraint.h"
#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"

namespace sanctuary {

void NpcHoldMe::describe(Fields& fields) {
    fields.field("propParent", propParent);
    fields.field("constraintSource", constraintSource);
}

void NpcHoldMe::onCreate() {
    animator = Ref<Animator>(entity().getComponentInParent<Animator>());
    constraint = Ref<AimConstraint>(entity().getComponent<AimConstraint>());
    if (!animator) return;
    // For the right hand the prop stays under the parent it already has.
    if (propParent != HumanBone::RightHand) {
        Transform* bone = animator->getBoneTransform(propParent);
        if (bone && bone->childCount() > 0) {
            // The authored local pose is kept under the new parent.
            entity().setParent(&bone->child(0).entity(), false);
        } else {
            runtime().log().warning("NpcHoldMe on {0}: the {1} bone has no attachment child", entity().name(),
                                    humanBoneName(propParent));
        }
    }
    if (constraint) {
        Transform* source = animator->getBoneTransform(constraintSource);
        if (!source) return;
        // Prefers the bone's first child as the aim target and falls back to the bone itself if it
        // has none.
        Transform* target = source->childCount() > 0 ? &source->child(0) : source;
        constraint->setSource(0, ConstraintSource{Ref<Entity>(&target->entity()), 1.0f});
    }
}

}  // namespace sanctuary
