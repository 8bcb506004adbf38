#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace sanctuary {

// The navigation settings of a scene. Before its first frame it gathers the
// walkable static colliders of the loaded scenes (solid, enabled, without a
// rigid body, on `layerMask`) and has the navigation world build the mesh from
// them, or load it from the data folder's cache ("navmesh/<hash>.navmesh") when
// the same geometry and settings were built before. The mesh lies in this
// object's space (the bounds of the settings too): when the object moves or
// turns, the mesh and its agents go with it. The object is not to be scaled.
class NavMeshSurface : public Behaviour {
    SANCTUARY_COMPONENT(NavMeshSurface)
public:
    NavMeshSettings settings;
    uint32_t layerMask = 0xFFFFFFFFu;
    bool useCache = true;

    void describe(Fields& fields) override;
    void onStart() override { build(); }
    // The mesh goes with the scene that made it (an unloaded scene's surface
    // leaves no mesh for the next scene's agents to walk).
    void onDestroy() override;

    // Gathers the geometry and builds now; false (logged) on failure.
    bool build();
    // The walkable static geometry of the loaded scenes, in this object's space.
    NavMeshGeometry gatherGeometry() const;
};

}  // namespace sanctuary
