#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class NavigationWorld;

// How far a path reaches.
enum class NavMeshPathStatus : int32_t {
    PathComplete = 0,  // to the destination
    PathPartial = 1,   // to the nearest reachable point
    PathInvalid = 2,   // no path (no destination, no mesh, or the search failed)
};

// An agent of the navigation world's crowd on its entity. It plans a path to
// its destination and moves along it with the crowd; with updatePosition the
// entity follows the agent's simulated position every frame, with
// updateRotation it also turns towards its movement. Either can be switched off:
// the agent then still plans and reports (nextPosition, desiredVelocity) and
// the caller moves the entity.
class NavMeshAgent : public Behaviour {
    SANCTUARY_COMPONENT(NavMeshAgent)
public:
    float speed = 1.5f;             // maximum, units per second
    float acceleration = 8.0f;      // units per second squared
    float angularSpeed = 360.0f;    // degrees per second, for updateRotation
    float radius = 0.3f;
    float height = 1.8f;
    float stoppingDistance = 0.1f;  // arrival distance, world units
    bool updatePosition = true;
    bool updateRotation = true;

    void describe(Fields& fields) override;
    void onEnable() override;
    void onDisable() override;

    // Plans a path to `target`; false when there is no mesh point near it. Asking
    // again for the destination it already has keeps the path it is on.
    bool setDestination(Vector3 target);
    // The destination as it lies on the mesh (as given while there is no path).
    Vector3 destination() const;
    // Drops the path; the agent comes to a stop.
    void resetPath();
    // Puts the agent (and the entity) at the mesh point nearest `position`,
    // without a path; false when there is none.
    bool warp(Vector3 position);

    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    bool hasPath() const;
    // Along the path's corners; infinity while pending.
    float remainingDistance() const;
    Vector3 desiredVelocity() const;
    Vector3 velocity() const;
    // Overrides the simulated velocity for the coming crowd update.
    void setVelocity(Vector3 velocity);
    // The simulated position, which the entity follows only with updatePosition.
    Vector3 nextPosition() const;
    void setNextPosition(Vector3 position);
    // The next corner of the path.
    Vector3 steeringTarget() const;
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

private:
    friend class NavigationWorld;
    void joinCrowd();
    void followCrowd();
    void applySettings();
    NavigationWorld* world() const;

    mutable NavigationWorld* world_ = nullptr;  // the engine's service, found once
    int crowdIndex_ = -1;
    Vector3 destination_;
    bool hasDestination_ = false;
    bool stopped_ = false;
};

}  // namespace sanctuary
