/*
 * Couples one entity to an agent in the navigation world's crowd. Enabling registers the component
 * and tries to join the crowd, after which crowdIndex_ (-1 while outside) is the handle that
 * nearly every call passes to the world. The wanted destination and the stopped flag are kept here
 * as well, so they outlive a crowd agent that is removed and added anew. Queries read a fresh
 * state from the world, and followCrowd carries that state back to the transform.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationWorld.h"

namespace sanctuary {

void NavMeshAgent::describe(Fields& fields) {
    fields.field("speed", speed);
    fields.field("acceleration", acceleration);
    fields.field("angularSpeed", angularSpeed);
    fields.field("radius", radius);
    fields.field("height", height);
    fields.field("stoppingDistance", stoppingDistance);
    fields.field("updatePosition", updatePosition);
    fields.field("updateRotation", updateRotation);
}

// Only a found service is remembered; while the lookup gives null, each call tries again.
NavigationWorld* NavMeshAgent::world() const {
    // The service outlives every component; looking it up once per agent is enough.
    if (!world_) world_ = runtime().findService<NavigationWorld>();
    return world_;
}

void NavMeshAgent::onEnable() {
    if (auto* w = world()) {
        w->addAgentComponent(*this);
        joinCrowd();
    }
}

void NavMeshAgent::onDisable() {
    if (auto* w = world()) {
        // The crowd slot is given up first and the index reset below, but destination_ and
        // hasDestination_ stay, so enabling again resumes the same trip through joinCrowd.
        if (crowdIndex_ >= 0) w->removeAgent(crowdIndex_);
        w->removeAgentComponent(*this);
    }
    crowdIndex_ = -1;
}

void NavMeshAgent::joinCrowd() {
    auto* w = world();
    // Repeated calls do nothing once the agent has joined, and without a mesh the agent simply
    // stays outside.
    if (!w || crowdIndex_ >= 0 || !w->hasNavMesh()) return;
    crowdIndex_ = w->addAgent(transform().position(), CrowdAgentSettings{radius, height, stopped_ ? 0 : speed, acceleration});
    // Sends on a destination that was set before the agent had a crowd slot.
    if (crowdIndex_ >= 0 && hasDestination_) w->requestMove(crowdIndex_, destination_);
}

void NavMeshAgent::applySettings() {
    if (auto* w = world(); w && crowdIndex_ >= 0)
        w->setAgentSettings(crowdIndex_, CrowdAgentSettings{radius, height, stopped_ ? 0 : speed, acceleration});
}

void NavMeshAgent::followCrowd() {
    auto* w = world();
    // Needs a found world and a valid crowdIndex_; neither is checked here.
    CrowdAgentState s = w->agentState(crowdIndex_);
    Transform& t = transform();
    if (updatePosition) t.setPosition(s.position);
    if (updateRotation) {
        Vector3 flat{s.velocity.x, 0, s.velocity.z};
        // Compares a squared length, so below 0.01 units per second the heading is kept instead of
        // turning to a near-zero direction.
        if (flat.sqrMagnitude() > 1e-4f) {
            float dt = runtime().time().deltaTime();
            t.setRotation(Quaternion::rotateTowards(t.rotation(), Quaternion::lookRotation(flat), angularSpeed * dt));
        }
    }
}

bool NavMeshAgent::setDestination(Vector3 target) {
    auto* w = world();
    if (w && hasDestination_ && crowdIndex_ >= 0 && Vector3::distance(target, destination_) < 1e-4f) {
        // The same place again: keep the path unless its search failed.
        if (!w->agentState(crowdIndex_).failed) return true;
    }
    destination_ = target;
    hasDestination_ = true;
    // Outside the crowd the target is only stored for joinCrowd; the result then tells whether a
    // mesh exists, not whether the target can be reached.
    if (!w || crowdIndex_ < 0) return w && w->hasNavMesh();
    return w->requestMove(crowdIndex_, target);
}

Vector3 NavMeshAgent::destination() const {
    auto* w = world();
    if (!w || crowdIndex_ < 0 || !hasDestination_) return destination_;
    CrowdAgentState s = w->agentState(crowdIndex_);
    // The crowd's target can differ from the requested point, which is why pathStatus compares the
    // two.
    return s.hasTarget ? s.target : destination_;
}

void NavMeshAgent::resetPath() {
    hasDestination_ = false;
    if (auto* w = world(); w && crowdIndex_ >= 0) w->resetMove(crowdIndex_);
}

bool NavMeshAgent::warp(Vector3 position) {
    auto* w = world();
    // Cleared before joinCrowd, which would otherwise send the new crowd agent to the old
    // destination.
    hasDestination_ = false;
    if (!w || !w->hasNavMesh()) return false;
    Vector3 onMesh;
    if (!w->samplePosition(position, 4.0f, onMesh)) return false;
    // Detour moves an agent by taking it off the crowd and adding it anew.
    if (crowdIndex_ >= 0) w->removeAgent(crowdIndex_);
    // joinCrowd returns early unless the index is -1, and it reads the start position from the
    // transform, so both are set before the call.
    crowdIndex_ = -1;
    transform().setPosition(onMesh);
    joinCrowd();
    return crowdIndex_ >= 0;
}

void NavMeshAgent::setStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    // Stopping zeroes the velocity and then the maximum speed, but leaves the destination;
    // resuming only restores the speed.
    if (stopped_) setVelocity({});
    applySettings();
}

bool NavMeshAgent::pathPending() const {
    auto* w = world();
    return w && crowdIndex_ >= 0 && hasDestination_ && w->agentState(crowdIndex_).pending;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    auto* w = world();
    if (!w || crowdIndex_ < 0 || !hasDestination_) return NavMeshPathStatus::PathInvalid;
    CrowdAgentState s = w->agentState(crowdIndex_);
    if (s.failed || !s.hasTarget) return NavMeshPathStatus::PathInvalid;
    // A search still running counts as partial, so callers need pathPending to tell the two apart.
    if (s.pending) return NavMeshPathStatus::PathPartial;
    // A destination off the mesh is reached only as near as the mesh allows.
    if (s.partial || Vector3::distance(s.target, destination_) > radius + stoppingDistance + 0.5f)
        return NavMeshPathStatus::PathPartial;
    return NavMeshPathStatus::PathComplete;
}

bool NavMeshAgent::hasPath() const {
    auto* w = world();
    return w && crowdIndex_ >= 0 && hasDestination_ && w->agentState(crowdIndex_).hasTarget;
}

float NavMeshAgent::remainingDistance() const {
    auto* w = world();
    // Outside the crowd the distance is infinite, so it can't pass for an arrival; without a
    // destination it is 0.
    if (!w || crowdIndex_ < 0) return std::numeric_limits<float>::infinity();
    if (!hasDestination_) return 0;
    return w->remainingDistance(crowdIndex_);
}

Vector3 NavMeshAgent::desiredVelocity() const {
    auto* w = world();
    return w && crowdIndex_ >= 0 ? w->agentState(crowdIndex_).desiredVelocity : Vector3{};
}

Vector3 NavMeshAgent::velocity() const {
    auto* w = world();
    return w && crowdIndex_ >= 0 ? w->agentState(crowdIndex_).velocity : Vector3{};
}

void NavMeshAgent::setVelocity(Vector3 v) {
    if (auto* w = world(); w && crowdIndex_ >= 0) w->setAgentVelocity(crowdIndex_, v);
}

Vector3 NavMeshAgent::nextPosition() const {
    auto* w = world();
    return w && crowdIndex_ >= 0 ? w->agentState(crowdIndex_).position : transform().position();
}

void NavMeshAgent::setNextPosition(Vector3 position) {
    if (auto* w = world(); w && crowdIndex_ >= 0) w->setAgentPosition(crowdIndex_, position);
}

Vector3 NavMeshAgent::steeringTarget() const {
    auto* w = world();
    return w && crowdIndex_ >= 0 ? w->agentState(crowdIndex_).steerTarget : transform().position();
}

}  // namespace sanctuary
