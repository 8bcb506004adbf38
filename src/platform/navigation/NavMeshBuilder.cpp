/*
 * Turns triangles into the bytes of a single Detour tile. Geometry is first collected with its
 * winding corrected, since Recast judges walkability by which way a face points. The build then
 * voxelizes it, filters and erodes the walkable space, traces regions into contours and polygons,
 * and packs the result for Detour. Each stage consumes the one before, so the order is fixed, and
 * a failing stage sets the error text and returns an empty vector. The hash runs over the same
 * geometry and settings, to name a build without running it.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sanctuary {

namespace {

// Recast wants walkable faces wound so that cross(b - a, c - a) points up.
Vector3 faceNormal(Vector3 a, Vector3 b, Vector3 c) {
    // With a at the origin, b = (0,0,1) and c = (1,0,0), the result is (0,1,0), facing up. It
    // isn't normalized, because callers use only its sign.
    Vector3 e0 = b - a, e1 = c - a;
    return {e0.y * e1.z - e0.z * e1.y, e0.z * e1.x - e0.x * e1.z, e0.x * e1.y - e0.y * e1.x};
}

// One deleter with an overload per Recast type, so that every early return in build frees the
// stages made so far.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, RecastDeleter>;

}  // namespace

void NavMeshGeometry::addBox(const Vector3 (&c)[8]) {
    // Corner i has x from bit 0, y from bit 1, z from bit 2 (0: minimum, 1: maximum).
    static constexpr int faces[6][4] = {
        {0, 1, 5, 4}, {2, 6, 7, 3},  // bottom, top
        {0, 4, 6, 2}, {1, 3, 7, 5},  // -x, +x
        {0, 2, 3, 1}, {4, 5, 7, 6},  // -z, +z
    };
    Vector3 centre;
    for (auto& v : c) centre += v * 0.125f;
    // Taken before the corners are appended, as it shifts local indices to global ones: with 8
    // vertices already stored, corner 3 becomes index 11.
    auto base = static_cast<int32_t>(vertices.size());
    for (auto& v : c) vertices.push_back(v);
    for (auto& f : faces) {
        int q[4] = {f[0], f[1], f[2], f[3]};
        // The midpoint of a diagonal is the centre of the face, and its offset from the box centre
        // points outwards.
        Vector3 faceCentre = (c[q[0]] + c[q[2]]) * 0.5f;
        // Outward faces, whatever the corners' handedness after the entity's transform.
        if (Vector3::dot(faceNormal(c[q[0]], c[q[1]], c[q[2]]), faceCentre - centre) < 0) std::swap(q[1], q[3]);
        // Splits the quad along q[0]-q[2]. Swapping q[1] and q[3] turns 0,1,5,4 into 0,4,5,1,
        // which reverses both triangles but keeps that diagonal.
        for (int t : {q[0], q[1], q[2], q[0], q[2], q[3]}) triangles.push_back(base + t);
    }
}

void NavMeshGeometry::addTriangles(const std::vector<Vector3>& v, const std::vector<int32_t>& t) {
    auto base = static_cast<int32_t>(vertices.size());
    vertices.insert(vertices.end(), v.begin(), v.end());
    // Leftover indices that don't fill a triangle are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        int32_t a = t[i], b = t[i + 1], c = t[i + 2];
        // Indices refer to `v` alone; a triangle with one out of range is dropped, while all
        // vertices stay so that the base offset holds for the others.
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(std::max({a, b, c})) >= v.size()) continue;
        // An open surface may be wound either way; its upper side is the one to walk on.
        if (faceNormal(v[static_cast<size_t>(a)], v[static_cast<size_t>(b)], v[static_cast<size_t>(c)]).y < 0)
            std::swap(b, c);
        triangles.insert(triangles.end(), {base + a, base + b, base + c});
    }
}

std::string NavMeshBuilder::hash(const NavMeshGeometry& geometry, const NavMeshSettings& settings) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t size) {
        auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            // Xor then multiply, byte by byte, makes the result depend on order; unsigned overflow
            // wraps, so equal input gives an equal key.
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    };
    // Raw bytes are hashed, so the same triangles gathered in another order, or 0.0 against -0.0,
    // give a different key.
    mix(&settings, sizeof settings);
    if (!geometry.vertices.empty()) mix(geometry.vertices.data(), geometry.vertices.size() * sizeof(Vector3));
    if (!geometry.triangles.empty()) mix(geometry.triangles.data(), geometry.triangles.size() * sizeof(int32_t));
    // 16 digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::vector<unsigned char> NavMeshBuilder::build(const NavMeshGeometry& geometry, const NavMeshSettings& s,
                                                 std::string& error) {
    if (geometry.vertices.empty() || geometry.triangles.size() < 3) {
        error = "no walkable geometry";
        return {};
    }
    // Written as a negated conjunction so that NaN fails too; it also guards the divisions by cell
    // size below.
    if (!(s.cellSize > 0 && s.cellHeight > 0 && s.agentRadius >= 0 && s.agentHeight > 0)) {
        error = "cell sizes and agent height must be above 0";
        return {};
    }
    // Relies on Vector3 being exactly three packed floats.
    const auto* verts = reinterpret_cast<const float*>(geometry.vertices.data());
    auto nv = static_cast<int>(geometry.vertices.size());
    const int* tris = geometry.triangles.data();
    auto nt = static_cast<int>(geometry.triangles.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast takes these limits in voxels. Height and radius round up and climb rounds down, so
    // rounding never favours the agent: a height of 1.83 at 0.05 is 36.6, taken as 37; a climb of
    // 0.32 is 6.4, taken as 6; a radius of 0.25 at 0.1 is 2.5, taken as 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: 64 cells of 0.1 by 0.1 cover 0.64 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour accepts at most 6 vertices per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    // The bounds count only when all three sizes are positive. They can shrink the geometry's box
    // but never enlarge it: geometry from -20 to 20 with a size of 10 around 0 leaves -5 to 5.
    if (s.boundsSize.x > 0 && s.boundsSize.y > 0 && s.boundsSize.z > 0) {
        // Rasterizing clips every triangle to the heightfield's box.
        Vector3 lo = s.boundsCenter - s.boundsSize * 0.5f, hi = s.boundsCenter + s.boundsSize * 0.5f;
        for (int i = 0; i < 3; ++i) {
            cfg.bmin[i] = std::max(cfg.bmin[i], lo[i]);
            cfg.bmax[i] = std::min(cfg.bmax[i], hi[i]);
        }
        if (!(cfg.bmin[0] < cfg.bmax[0] && cfg.bmin[1] < cfg.bmax[1] && cfg.bmin[2] < cfg.bmax[2])) {
            error = "no geometry inside the bounds";
            return {};
        }
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied as 64-bit, since the product of two ints could overflow. At a cell size of 0.1
    // the limit is a square of about 410 units a side.
    if (static_cast<long long>(cfg.width) * cfg.height > 4096LL * 4096LL) {
        error = "the walkable area is too large for one tile at this cell size";
        return {};
    }

    rcContext ctx(false);
    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "heightfield";
        return {};
    }
    // Area 0 is unwalkable. Marking raises only the triangles that are flat enough; the steep ones
    // are still rasterized and so remain obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *solid, cfg.walkableClimb)) {
        error = "rasterize";
        return {};
    }
    // This filter can make spans walkable, so it runs before the two that only take walkability
    // away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    // The short-circuit keeps the steps in order and stops at the first failure. Erosion pulls the
    // walkable area back from its edges by the agent's radius, so paths can treat the agent as a
    // point; the regions need the distance field.
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "regions";
        return {};
    }
    Owned<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "contours";
        return {};
    }
    Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "polygon mesh";
        return {};
    }
    Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "detail mesh";
        return {};
    }
    // Every stage can succeed and still yield no polygons, for example when erosion removes all
    // the walkable space.
    if (pmesh->npolys == 0) {
        error = "no walkable surface";
        return {};
    }
    // Detour's default query filter skips polygons whose flags are 0, so walkable ones need a bit
    // set.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Unlike the voxel counts in cfg, these three are in world units.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "navigation mesh data (too many vertices for one tile?)";
        return {};
    }
    // Detour allocated the buffer, so it is copied out and released with dtFree.
    std::vector<unsigned char> out(data, data + size);
    dtFree(data);
    return out;
}

}  // namespace sanctuary
