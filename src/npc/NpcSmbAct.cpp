/*
 * On entering the state, starts the timeline of the scene object that the NPC's current route
 * point names as its prop.
 */
#include "npc/NpcSmbAct.h"

#include "npc/NpcController.h"
#include "platform/animation/Animator.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/core/Entity.h"

namespace sanctuary {

void NpcSmbAct::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    // CurrentState throws while the index is -1, so that case has to leave first.
    if (!npc || npc->stateIndex < 0) return;
    Entity* prop = npc->CurrentState().propEntity(animator.runtime());
    if (!prop) return;
    // Plays on from wherever the timeline stands.
    if (auto* director = prop->getComponent<TimelinePlayer>()) director->play();
}

}  // namespace sanctuary
