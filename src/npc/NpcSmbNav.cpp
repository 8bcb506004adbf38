/*
 * Walks an NPC to its current action point and eases it onto the exact pose on arrival.
 * onStateEnter advances the route and gives the agent its destination; onStateUpdate turns the
 * agent's desired velocity into the "Turn" and "Forward" parameters and writes "Action" once
 * there. onStateMove feeds the root motion back to the agent as velocity, so the animation sets
 * the pace while the agent sets the course. SetNpc has to come first, as it supplies both the NPC
 * and the agent.
 */
#include "npc/NpcSmbNav.h"

#include <algorithm>
#include <cmath>

#include "npc/NpcController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Mathf.h"
#include "platform/core/Runtime.h"
#include "platform/navigation/NavMeshAgent.h"

namespace sanctuary {

namespace {
constexpr float parameterDampTime = 0.3f;

Quaternion nlerp(Quaternion a, Quaternion b, float t) {
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way round.
    if (Quaternion::dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}
}  // namespace

NpcSmbNav::NpcSmbNav()
    : turnParamHash(Animator::stringToHash("Turn")),
      forwardParamHash(Animator::stringToHash("Forward")),
      actionParamHash(Animator::stringToHash("Action")) {}

void NpcSmbNav::describe(Fields& fields) { fields.field("snapTime", snapTime); }

void NpcSmbNav::SetNpc(NpcController* value) {
    npc = Ref<NpcController>(value);
    agent = Ref<NavMeshAgent>(value ? value->entity().getComponent<NavMeshAgent>() : nullptr);
}

void NpcSmbNav::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    if (!npc) {
        // Without its NPC the state runs on without this behaviour.
        animator.destroyBehaviour(*this);
        return;
    }
    // Has to come before CurrentState below, which throws while the index is still -1.
    npc->NextState();
    // With "Action" at 0 the controller's IsHolding is false while the NPC walks, even if "Hold"
    // is already raised.
    animator.setInteger(actionParamHash, 0);
    if (agent) {
        agent->resetPath();
        // Puts the agent where the body is before it gets a new path, since the two may have
        // parted while position updates were off.
        agent->warp(animator.rootPosition());
        agent->setDestination(npc->CurrentState().destination.position);
        agent->updatePosition = true;
        // Rotation is taken from the animator in onStateMove, so the agent must not turn the NPC
        // as well.
        agent->updateRotation = false;
    }
    // Zero means that no snap has begun; the first frame of arrival replaces it with the time.
    snapStartTime = 0;
}

void NpcSmbNav::onStateUpdate(Animator& animator, const AnimatorStateInfo&, int) {
    if (!npc || !agent) return;
    Runtime& runtime = animator.runtime();
    const ActionPoint& point = npc->CurrentState();
    Transform& self = animator.transform();

    agent->setDestination(point.destination.position);
    Vector3 wanted = agent->desiredVelocity();

    NavMeshPathStatus status = agent->pathStatus();
    if (Vector3::distance(self.position(), agent->destination()) < agent->stoppingDistance &&
        status == NavMeshPathStatus::PathComplete) {
        // A point without an action skips the snap: "Action" gets its nonzero value at once.
        if (point.action == 0) {
            animator.setInteger(actionParamHash, -1000);
            return;
        }
        double now = runtime.time().time();
        if (snapStartTime == 0) {
            // The agent has to let go of the position while the snap moves the root.
            agent->updatePosition = false;
            snapStartTime = now;
            snapStartPos = animator.rootPosition();
            snapStartRot = animator.rootRotation();
            snapProgress = 0;
        }
        // In float, as snapTime is: a snap of 0.4 s ends in the frame 0.4 s after it began.
        snapProgress = Mathf::clamp01(static_cast<float>(now - snapStartTime) / snapTime);
        // With snapTime 0.4 and 0.1 s gone the progress is 0.25, a quarter of the way from the
        // start pose to the point.
        animator.setRootPosition(Vector3::lerpUnclamped(snapStartPos, point.destination.position, snapProgress));
        animator.setRootRotation(nlerp(snapStartRot, point.destination.rotation, snapProgress));
        // Sets the point's pose itself, free of rounding from the blend, before the action is
        // announced.
        if (snapProgress >= 1) {
            animator.setRootPosition(point.destination.position);
            animator.setRootRotation(point.destination.rotation);
            animator.setInteger(actionParamHash, point.action);
        }
        // Nothing is wanted any more, so both movement parameters damp towards 0 during the snap.
        wanted = Vector3::zero();
    }

    // Path repair: a path that failed or fell short is asked for again.
    if (status != NavMeshPathStatus::PathComplete && !agent->pathPending()) {
        // The agent stands still while the new path is worked out; the branch below releases it
        // once the path is complete.
        agent->setStopped(true);
        agent->resetPath();
        agent->setDestination(point.destination.position);
    } else if (agent->isStopped() && !agent->pathPending()) {
        agent->setStopped(false);
    }

    Vector3 normal;
    // The ray starts 0.1 above the position and is 0.2 long, so it finds ground down to 0.1 below
    // it.
    if (auto* physics = runtime.findService<PhysicsWorld>();
        physics && physics->raycast(Ray{self.position() + Vector3::up() * 0.1f, Vector3::down()}, hitInfo, 0.2f))
        normal = hitInfo.normal;
    else
        hitInfo = RaycastHit{};

    // Caps the length at 1 but keeps slower speeds: 3.5 straight ahead becomes 1, while 0.4 stays
    // 0.4.
    if (wanted.magnitude() > 1) wanted = wanted.normalized();
    Vector3 local = self.inverseTransformDirection(wanted);
    // The world normal is used in the local frame as it stands (flat ground: up either way).
    if (normal.sqrMagnitude() > 0) local = Vector3::projectOnPlane(local, normal);
    float dt = runtime.time().deltaTime();
    // The angle is in radians from straight ahead: x 0 with z 1 gives 0, x 1 with z 0 about 1.57.
    animator.setFloat(turnParamHash, std::atan2(local.x, local.z), parameterDampTime, dt);
    animator.setFloat(forwardParamHash, local.z, parameterDampTime, dt);

    // Reins in an agent that has left the body behind: with radius 0.5, a drift of 1.0 is cut to
    // 0.9, while one of 0.4 is left alone.
    Vector3 drift = agent->nextPosition() - self.position();
    if (drift.magnitude() > agent->radius) agent->setNextPosition(self.position() + drift * 0.9f);
}

void NpcSmbNav::onStateExit(Animator& animator, const AnimatorStateInfo&, int) {
    animator.setInteger(actionParamHash, 0);
}

void NpcSmbNav::onStateMove(Animator& animator, const AnimatorStateInfo&, int) {
    if (!agent) return;
    float dt = animator.runtime().time().deltaTime();
    // A frame time of 0 would mean dividing by zero, so the agent's velocity is left as it is in
    // such a frame.
    if (dt > 0) agent->setVelocity(animator.deltaPosition() / dt);
    Transform& self = animator.transform();
    Vector3 p = self.position();
    // Only the height comes from the agent; x and z stay as the transform has them.
    float y = agent->nextPosition().y;
    if (y != p.y) self.setPosition({p.x, y, p.z});
    Quaternion turn = animator.rootRotation(), now = self.rotation();
    if (turn.x != now.x || turn.y != now.y || turn.z != now.z || turn.w != now.w) self.setRotation(turn);
}

}  // namespace sanctuary
