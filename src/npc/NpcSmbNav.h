#pragma once

#include <cstdint>

#include "npc/INpcSmb.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsWorld.h"

namespace sanctuary {

class NavMeshAgent;

// On the navigation state: advances the route, walks the NPC over the navigation
// mesh to the next point, snaps it onto the point over `snapTime` and starts the
// point's action ("Action" = its number, or -1000 for a point without one).
class NpcSmbNav : public StateBehaviour, public INpcSmb {
    SANCTUARY_STATE_BEHAVIOUR(NpcSmbNav)
public:
    float snapTime = 0.4f;  // seconds
    Ref<NpcController> npc;
    Ref<NavMeshAgent> agent;
    double snapStartTime = 0;  // game time; 0: no snap in progress
    Vector3 snapStartPos;
    Quaternion snapStartRot;
    float snapProgress = 0;
    int32_t turnParamHash;
    int32_t forwardParamHash;
    int32_t actionParamHash;
    RaycastHit hitInfo;

    NpcSmbNav();
    void describe(Fields& fields) override;
    void SetNpc(NpcController* value) override;
    void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
    void onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
    void onStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
    void onStateMove(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace sanctuary
