#include "platform/animation/registerAnimationTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/animation/Animator.h"

namespace sanctuary {

void registerAnimationTypes(ComponentRegistry& registry) {
    registry.add<Animator>();
}

}  // namespace sanctuary
