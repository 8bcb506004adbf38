#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace sanctuary {

class Entity;
class NavMeshAgent;
class Runtime;

// Movement settings of one crowd agent.
struct CrowdAgentSettings {
    float radius = 0.3f;         // world units
    float height = 1.8f;
    float speed = 1.5f;          // maximum, units per second
    float acceleration = 8.0f;   // units per second squared
};

// What the crowd reports about one agent after its last update.
struct CrowdAgentState {
    Vector3 position;         // on the mesh
    Vector3 velocity;         // actual
    Vector3 desiredVelocity;  // towards the next corner of its path
    Vector3 target;           // the requested destination, snapped onto the mesh
    Vector3 steerTarget;      // the next corner
    bool hasTarget = false;
    bool pending = false;     // a path is being computed
    bool failed = false;      // the last request found no path
    bool partial = false;     // the path ends short of the destination
};

// The navigation service of the engine: one navigation mesh (built with
// Recast, queried and walked with Detour) and the crowd of agents on it.
// Main thread only. The engine calls update() once per frame before the
// every-frame hooks: the crowd moves, then every agent component follows it.
//
// The mesh may lie in the space of a frame entity (the surface that built it):
// it and its agents then move and turn with that entity, as the site does when
// the world is turned from the sky. Every position and velocity that goes in or
// out of this class is in world space; the frame is expected not to be scaled.
// Without a frame the mesh is in world space.
class NavigationWorld {
public:
    static constexpr char serviceKey[] = "navigation";

    explicit NavigationWorld(Runtime& runtime);
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Builds the mesh from `geometry`, or loads it from `cacheFolder` when a file
    // for the geometry's hash is there (an empty folder: no cache). Agents already
    // on the crowd are put back onto the new mesh. False (and logged) on failure.
    bool build(const NavMeshGeometry& geometry, const NavMeshSettings& settings, const std::string& cacheFolder);
    // Loads mesh data made by NavMeshBuilder; false when it is not valid mesh data.
    bool load(const std::vector<unsigned char>& data, const NavMeshSettings& settings);
    bool hasNavMesh() const;
    // True when the last build came from the cache.
    bool loadedFromCache() const { return fromCache_; }
    const std::string& lastHash() const { return hash_; }
    // Drops the mesh and the crowd (and the frame); agents join again once a mesh is built.
    void clear();
    // The entity in whose space the mesh lies (null: world space). The geometry
    // given to build() must be in that space.
    void setFrame(Entity* frame);
    Entity* frame() const { return frame_.get(); }
    // Who built the current mesh (a NavMeshSurface), for it to clear the mesh when it goes.
    const void* builder() const { return builder_; }
    void setBuilder(const void* builder) { builder_ = builder; }

    // The nearest point on the mesh within `maxDistance` of `position`.
    bool samplePosition(Vector3 position, float maxDistance, Vector3& out) const;
    // The straight path's corners from `from` to `to`; false when there is none.
    bool calculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;

    // --- crowd (used by NavMeshAgent and the benchmark) ---
    // Adds an agent at the mesh point nearest `position`; -1 without a mesh or room.
    int addAgent(Vector3 position, const CrowdAgentSettings& settings);
    void removeAgent(int agent);
    void setAgentSettings(int agent, const CrowdAgentSettings& settings);
    bool requestMove(int agent, Vector3 destination);
    void resetMove(int agent);
    // Puts the agent's simulated position and velocity as given (its next position).
    void setAgentPosition(int agent, Vector3 position);
    void setAgentVelocity(int agent, Vector3 velocity);
    CrowdAgentState agentState(int agent) const;
    // Along the path's corners to the destination; infinity while unknown, 0 without one.
    float remainingDistance(int agent) const;
    int agentCount() const;

    // One frame: the crowd update, then the agent components follow their agents.
    void update(float deltaTime);
    // The crowd update alone.
    void updateCrowd(float deltaTime);

    // --- used by NavMeshAgent ---
    void addAgentComponent(NavMeshAgent& agent);
    void removeAgentComponent(NavMeshAgent& agent);

private:
    struct Backend;
    // World to mesh space and back, for points and for directions.
    Vector3 toMesh(Vector3 world) const;
    Vector3 toWorld(Vector3 mesh) const;
    Vector3 directionToMesh(Vector3 world) const;
    Vector3 directionToWorld(Vector3 mesh) const;
    // The frame's world pose, read again only when its transform changed.
    struct FramePose {
        Vector3 position;
        Quaternion rotation;
        Quaternion inverse;
        bool identity = true;
        uint32_t changeCount = 0;
        const Entity* entity = nullptr;
    };
    const FramePose& framePose() const;

    Runtime& runtime_;
    std::unique_ptr<Backend> backend_;
    Ref<Entity> frame_;
    mutable FramePose framePose_;
    std::vector<Ref<NavMeshAgent>> agents_;
    bool fromCache_ = false;
    const void* builder_ = nullptr;
    std::string hash_;
};

}  // namespace sanctuary
