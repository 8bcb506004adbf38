/*
 * Tracks which action point an NPC is on and raises or releases its "Hold" animator parameter.
 * NextState steps the index and, as the point asks, sets the hold at once or leaves it to a
 * routine; BreakHold clears a raised hold or leaves a routine waiting for one. Reset returns to
 * the state before the first point, on enable and on ReturnAllToStart.
 */
#include "npc/NpcController.h"

#include <stdexcept>

#include "npc/INpcSmb.h"
#include "npc/ResettableObject.h"
#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/navigation/NavMeshAgent.h"

namespace sanctuary {

NpcController::NpcController()
    : holdParamHash(Animator::stringToHash("Hold")), actionParamHash(Animator::stringToHash("Action")) {}

void NpcController::describe(Fields& fields) {
    fields.field("actionPointList", actionPointList);
    fields.field("startHolding", startHolding);
    fields.field("stateIndex", stateIndex);
}

void NpcController::operations(Operations& operations) {
    operations.add("NextState", [this] { NextState(); });
    operations.add("BreakHold", [this] { BreakHold(); });
    operations.add("Reset", [this] { Reset(); });
}

void NpcController::onCreate() {
    animator = Ref<Animator>(entity().getComponent<Animator>());
    agent = Ref<NavMeshAgent>(entity().getComponent<NavMeshAgent>());
    if (animator && actionPointList && actionPointList->overrideController)
        animator->setRuntimeAnimatorController(actionPointList->overrideController);
    // The event is static and the handler captures this, so the token is kept for onDestroy to
    // unsubscribe with.
    resetToken_ = ResettableObject::ReturnAllToStart.subscribe([this] { Reset(); });
}

void NpcController::onDestroy() { ResettableObject::ReturnAllToStart.unsubscribe(resetToken_); }

const ActionPoint& NpcController::CurrentState() const {
    if (!actionPointList || stateIndex < 0 ||
        stateIndex >= static_cast<int32_t>(actionPointList->actionPoints.size()))
        throw std::out_of_range("NpcController.CurrentState: index " + std::to_string(stateIndex) +
                                " is outside the route");
    return actionPointList->actionPoints[static_cast<size_t>(stateIndex)];
}

bool NpcController::IsHolding() const {
    return animator && animator->getBool(holdParamHash) && animator->getInteger(actionParamHash) != 0;
}

void NpcController::NextState() {
    if (!actionPointList) return;
    // The first call goes from -1 to 0; on a route of three points, 2 becomes 3 and wraps to 0.
    ++stateIndex;
    if (stateIndex >= static_cast<int32_t>(actionPointList->actionPoints.size())) stateIndex = 0;
    switch (CurrentState().holdPoint) {
        case ActionPoint::HoldPoint::HoldAction: startRoutine(HoldPostAction()); break;
        case ActionPoint::HoldPoint::PreAction:
            if (animator) animator->setBool(holdParamHash, true);
            break;
        case ActionPoint::HoldPoint::None: break;
    }
}

Routine NpcController::HoldPostAction() {
    // Waits for the action to begin; a lost animator also ends the wait, so the routine does not
    // linger.
    co_await until([this] { return !animator || animator->getInteger(actionParamHash) != 0; });
    co_await nextFrame();
    if (animator) animator->setBool(holdParamHash, true);
}

void NpcController::BreakHold() {
    // A raised hold is dropped on the spot; a release that comes too early needs the routine.
    if (animator && animator->getBool(holdParamHash)) {
        animator->setBool(holdParamHash, false);
        return;
    }
    startRoutine(ClearFutureHold());
}

Routine NpcController::ClearFutureHold() {
    // Remembers the count at the start. If two releases wait at count 4, the first to see the hold
    // clears it and makes the count 5, which ends the second as well instead of leaving it to
    // swallow a later hold.
    uint64_t clears = holdClears_;
    co_await until([this, clears] { return !animator || animator->getBool(holdParamHash) || holdClears_ != clears; });
    if (animator && animator->getBool(holdParamHash)) {
        animator->setBool(holdParamHash, false);
        ++holdClears_;
    }
}

void NpcController::Reset() {
    // Goes off before the transform is placed below, so that the agent does not pull the NPC away
    // from the start pose.
    if (agent) agent->updatePosition = false;
    stateIndex = -1;
    if (animator) {
        animator->rebind();
        for (StateBehaviour* b : animator->getBehaviours())
            if (auto* npcBehaviour = dynamic_cast<INpcSmb*>(b)) npcBehaviour->SetNpc(this);
        if (startHolding) animator->setLayerWeight(1, 1.0f);
    }
    if (actionPointList && !actionPointList->actionPoints.empty()) {
        const SerializedTransform& start = actionPointList->actionPoints.front().destination;
        transform().setPositionAndRotation(start.position, start.rotation);
    }
}

}  // namespace sanctuary
