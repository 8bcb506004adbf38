/*
 * Fills the caller's component registry with one explicit add per type, so a new component type
 * here needs its own include and add.
 */
#include "platform/animation/registerAnimationTypes.h"

#include "platform/animation/AimConstraint.h"
#include "platform/animation/Animator.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/core/ComponentRegistry.h"

namespace sanctuary {

void registerAnimationTypes(ComponentRegistry& registry) {
    registry.add<Animator>();
    registry.add<TimelinePlayer>();
    registry.add<AimConstraint>();
}

}  // namespace sanctuary
