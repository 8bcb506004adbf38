#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Vector3.h"

namespace sanctuary {

// World-space triangles to build a navigation mesh from.
struct NavMeshGeometry {
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;  // three vertex indices per triangle

    // Adds a closed box from its eight world corners; corner i takes its x from
    // bit 0 of i, y from bit 1 and z from bit 2 (0: the low side, 1: the high side).
    void addBox(const Vector3 (&corners)[8]);
    // Adds a triangle surface; each triangle is turned to face up, so its upper side is walked on.
    void addTriangles(const std::vector<Vector3>& vertices, const std::vector<int32_t>& triangles);
};

// Settings of a navigation-mesh build, in world units and degrees.
struct NavMeshSettings {
    float agentRadius = 0.3f;   // > 0
    float agentHeight = 1.8f;   // > 0
    float agentClimb = 0.3f;    // highest step an agent walks up
    float agentSlope = 45.0f;   // steepest walkable slope, degrees
    float cellSize = 0.1f;      // horizontal voxel size
    float cellHeight = 0.05f;   // vertical voxel size
    // The part of the world to build in (geometry outside is cut off); a zero
    // size takes the bounds of all the geometry.
    Vector3 boundsCenter;
    Vector3 boundsSize;
};

// Builds navigation-mesh data (one tile) from geometry with Recast. The bytes
// are what the navigation world loads and what the cache stores.
class NavMeshBuilder {
public:
    // Empty with `error` set when the geometry gives no walkable surface or a step fails.
    static std::vector<unsigned char> build(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                                            std::string& error);
    // A 64-bit hash of the geometry and the settings, as 16 hex digits (the cache key).
    static std::string hash(const NavMeshGeometry& geometry, const NavMeshSettings& settings);
};

}  // namespace sanctuary
