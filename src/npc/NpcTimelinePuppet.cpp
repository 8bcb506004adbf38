#include "npc/NpcTimelinePuppet.h"

#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

NpcTimelinePuppet::NpcTimelinePuppet()
    : forwardParamHash(Animator::stringToHash("Forward")),
      turnParamHash(Animator::stringToHash("Turn")),
      actionParamHash(Animator::stringToHash("Action")) {}

void NpcTimelinePuppet::describe(Fields& fields) {
    fields.field("forwardValue", forwardValue);
    fields.field("turnValue", turnValue);
    fields.field("actionValue", actionValue);
}

void NpcTimelinePuppet::onCreate() { animator = Ref<Animator>(entity().getComponent<Animator>()); }

void NpcTimelinePuppet::onFixedUpdate() {
    if (!animator) return;
    animator->setFloat(forwardParamHash, forwardValue);
    animator->setFloat(turnParamHash, turnValue);
    animator->setInteger(actionParamHash, actionValue);
}

}  // namespace sanctuary
