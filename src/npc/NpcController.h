#pragma once

#include <cstdint>

#include "npc/NpcActionPointList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

class Animator;
class NavMeshAgent;

// An NPC's place on its route and its hold state. The NPC's state behaviours
// move it; they call NextState on every entry into the navigation state.
// Parameters: "Hold" (bool) raised and released here, "Action" (int) read here.
class NpcController : public Behaviour {
    SANCTUARY_COMPONENT(NpcController)
public:
    Asset<NpcActionPointList> actionPointList;
    // The NPC starts with the carrying layer (1) at full weight.
    bool startHolding = false;
    int32_t holdParamHash;
    int32_t actionParamHash;
    Ref<Animator> animator;
    Ref<NavMeshAgent> agent;
    // Index of the current point; -1 until the first advance.
    int32_t stateIndex = -1;

    NpcController();
    void describe(Fields& fields) override;
    void operations(Operations& operations) override;
    void onCreate() override;
    void onEnable() override { Reset(); }
    void onDestroy() override;

    // actionPoints[stateIndex]; throws std::out_of_range before the first advance.
    const ActionPoint& CurrentState() const;
    // "Hold" is true and "Action" is not 0.
    bool IsHolding() const;
    // Advances to the next point (cyclically) and raises the hold it asks for.
    void NextState();
    // Releases the hold now, or as soon as it is raised.
    void BreakHold();
    // Back to the start: agent positions off, index -1, animator rebound, state
    // behaviours linked, carrying layer for startHolding, placed on point 0.
    void Reset();

private:
    Routine HoldPostAction();
    Routine ClearFutureHold();
    EventToken resetToken_;
    // Rises each time a pending release clears a raised hold, so that every
    // release waiting for the same raise ends on it.
    uint64_t holdClears_ = 0;
};

}  // namespace sanctuary
