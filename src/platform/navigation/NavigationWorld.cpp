/*
 * Keeps one Detour navigation mesh with its query and crowd, and converts between world space and
 * mesh space at the edge. build() takes a tile from the cache folder or NavMeshBuilder and hands
 * it to load(), which clears the old state and installs mesh, query and crowd. Queries and agent
 * calls go through Backend helpers that answer false or null without a mesh or agent. Clearing
 * sets the components' crowd indices to -1; update() then lets them join again, steps the crowd
 * and has them follow it. Since loading drops the frame too, setFrame() belongs after build() or
 * load().
 */
#include "platform/navigation/NavigationWorld.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/Entity.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"

namespace sanctuary {

namespace {
constexpr int maxAgents = 512;
constexpr int maxPathPolys = 256;
// How far from a point the mesh is searched for its nearest polygon.
constexpr float searchExtents[3] = {2.0f, 4.0f, 2.0f};

struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

Vector3 toVector(const float* v) { return {v[0], v[1], v[2]}; }

// Rounds up to a multiple of 4 by adding 3 and clearing the two low bits: 5 becomes 8 and 8 stays
// 8.
int align4(int size) { return (size + 3) & ~3; }

// True when `bytes` is one whole Detour tile: the header's counts must add up to
// the size, or Detour would read past the end of the data.
bool wholeTile(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    int counts[] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                    h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    // Each section is rounded up on its own, as Detour does when it lays the tile out, so rounding
    // only the total could give a different size. With 3 vertices the vertex section is 4 * 3 * 3
    // = 36 bytes.
    long long size = align4(sizeof(dtMeshHeader)) + align4(static_cast<int>(sizeof(float)) * 3 * h.vertCount) +
                     align4(static_cast<int>(sizeof(dtPoly)) * h.polyCount) +
                     align4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount) +
                     align4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
                     align4(static_cast<int>(sizeof(float)) * 3 * h.detailVertCount) +
                     align4(4 * h.detailTriCount) + align4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount) +
                     align4(static_cast<int>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    return size == static_cast<long long>(bytes.size());
}

// Cache files: a magic word, a checksum of the tile, then the tile.
constexpr char cacheMagic[8] = {'S', 'N', 'A', 'V', 'M', 'S', 'H', '1'};

// XORs in each byte and then multiplies, wrapping modulo 2^64. Cache files store this value, so a
// change here makes the existing ones fail tileOf().
uint64_t checksum(const unsigned char* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Lays out 8 bytes of magic, 8 bytes of checksum in the machine's own byte order, then the tile
// from offset 16. tileOf() reads the same layout.
std::vector<unsigned char> cacheFile(const std::vector<unsigned char>& tile) {
    uint64_t sum = checksum(tile.data(), tile.size());
    unsigned char head[sizeof cacheMagic + sizeof sum];
    std::memcpy(head, cacheMagic, sizeof cacheMagic);
    std::memcpy(head + sizeof cacheMagic, &sum, sizeof sum);
    std::vector<unsigned char> out(sizeof head + tile.size());
    std::memcpy(out.data(), head, sizeof head);
    if (!tile.empty()) std::memcpy(out.data() + sizeof head, tile.data(), tile.size());
    return out;
}

// The tile of a cache file, or empty when the file is damaged.
std::vector<unsigned char> tileOf(const std::vector<unsigned char>& file) {
    size_t head = sizeof cacheMagic + sizeof(uint64_t);
    if (file.size() <= head || std::memcmp(file.data(), cacheMagic, sizeof cacheMagic) != 0) return {};
    uint64_t sum;
    std::memcpy(&sum, file.data() + sizeof cacheMagic, sizeof sum);
    if (checksum(file.data() + head, file.size() - head) != sum) return {};
    std::vector<unsigned char> tile(file.size() - head);
    std::memcpy(tile.data(), file.data() + head, tile.size());
    return tile;
}
}  // namespace

// The crowd and the query keep pointers to the mesh. Members are destroyed in reverse order, so
// declaring the mesh first makes it go last.
struct NavigationWorld::Backend {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
    std::unique_ptr<dtCrowd, NavMeshDeleter> crowd;
    dtQueryFilter filter;
    NavMeshSettings settings;

    bool nearest(Vector3 p, dtPolyRef& ref, float* out, const float* extents = searchExtents) const {
        if (!query) return false;
        float pos[3] = {p.x, p.y, p.z};
        ref = 0;
        // Detour reports success with a zero reference when no polygon lies in the search box, so
        // the reference is tested as well as the status.
        if (dtStatusFailed(query->findNearestPoly(pos, extents, &filter, &ref, out)) || !ref) return false;
        return true;
    }
    // getAgentCount() is the number of slots, used or not, so an index in range may still name a
    // free one; the active flag sorts those out.
    dtCrowdAgent* agent(int index) const {
        if (!crowd || index < 0 || index >= crowd->getAgentCount()) return nullptr;
        dtCrowdAgent* a = crowd->getEditableAgent(index);
        return a && a->active ? a : nullptr;
    }
};

NavigationWorld::NavigationWorld(Runtime& runtime) : runtime_(runtime), backend_(std::make_unique<Backend>()) {}

NavigationWorld::~NavigationWorld() { clear(); }

bool NavigationWorld::hasNavMesh() const { return backend_->mesh != nullptr; }

// The crowd and query go before the mesh they point to. The hash and the cache flag stay, so they
// still describe the last build() afterwards.
void NavigationWorld::clear() {
    for (auto& a : agents_)
        if (a) a->crowdIndex_ = -1;
    backend_->crowd.reset();
    backend_->query.reset();
    backend_->mesh.reset();
    builder_ = nullptr;
    frame_ = nullptr;
    framePose_ = FramePose{};
}

void NavigationWorld::setFrame(Entity* frame) {
    frame_ = frame;
    // Forgetting the cached entity makes framePose() read again, even if the new frame shares the
    // old one's address and change count.
    framePose_.entity = nullptr;
}

const NavigationWorld::FramePose& NavigationWorld::framePose() const {
    FramePose& f = framePose_;
    const Entity* entity = frame_.get();
    if (!entity) {
        f = FramePose{};
        return f;
    }
    const Transform& t = entity->transform();
    if (f.entity != entity || f.changeCount != t.changeCount()) {
        f.entity = entity;
        f.changeCount = t.changeCount();
        f.position = t.position();
        f.rotation = t.rotation();
        f.inverse = f.rotation.inverse();
        f.identity = f.position == Vector3::zero() && f.rotation == Quaternion::identity();
    }
    return f;
}

Vector3 NavigationWorld::toMesh(Vector3 world) const {
    const FramePose& f = framePose();
    // Undoes the shift first, then the turn. With an unturned frame at (10, 0, 0), world (12, 0,
    // 3) becomes mesh (2, 0, 3); toWorld() turns first and then shifts, giving (12, 0, 3) again.
    return f.identity ? world : f.inverse * (world - f.position);
}

Vector3 NavigationWorld::toWorld(Vector3 mesh) const {
    const FramePose& f = framePose();
    return f.identity ? mesh : f.position + f.rotation * mesh;
}

Vector3 NavigationWorld::directionToMesh(Vector3 world) const {
    const FramePose& f = framePose();
    // Directions are turned but not shifted: a velocity must not change with where the frame
    // stands.
    return f.identity ? world : f.inverse * world;
}

Vector3 NavigationWorld::directionToWorld(Vector3 mesh) const {
    const FramePose& f = framePose();
    return f.identity ? mesh : f.rotation * mesh;
}

bool NavigationWorld::load(const std::vector<unsigned char>& bytes, const NavMeshSettings& settings) {
    // The old mesh goes before the new data is checked, so a failed load leaves no mesh at all.
    clear();
    if (!wholeTile(bytes)) return false;
    // DT_TILE_FREE_DATA makes the mesh release this buffer with dtFree, so it has to come from
    // dtAlloc and be a copy of the caller's bytes.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, bytes.data(), bytes.size());
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
        // On failure the data is not owned by the mesh.
        dtFree(data);
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query(dtAllocNavMeshQuery());
    std::unique_ptr<dtCrowd, NavMeshDeleter> crowd(dtAllocCrowd());
    // An early return here frees the local objects and leaves the backend empty. The crowd's
    // largest agent radius is four times the mesh's, with a floor: 0.3 gives 1.2, and 0 gives 0.4.
    if (!query || dtStatusFailed(query->init(mesh.get(), 2048)) || !crowd ||
        !crowd->init(maxAgents, std::max(settings.agentRadius, 0.1f) * 4, mesh.get()))
        return false;
    // Obstacle avoidance of medium quality for everyone.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    backend_->mesh = std::move(mesh);
    backend_->query = std::move(query);
    backend_->crowd = std::move(crowd);
    backend_->settings = settings;
    return true;
}

bool NavigationWorld::build(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                            const std::string& cacheFolder) {
    hash_ = NavMeshBuilder::hash(geometry, settings);
    fromCache_ = false;
    std::string file = cacheFolder.empty() ? std::string() : cacheFolder + "/" + hash_ + ".navmesh";
    if (!file.empty() && FileSystem::fileExists(file)) {
        // An unreadable file, a wrong checksum and a tile that load() refuses all end in the
        // warning and a fresh build.
        if (auto bytes = FileSystem::readBytes(file); bytes && load(tileOf(*bytes), settings)) {
            fromCache_ = true;
            return true;
        }
        runtime_.log().warning("Navigation mesh cache {0} is not valid; building anew", file);
    }
    std::string error;
    auto bytes = NavMeshBuilder::build(geometry, settings, error);
    if (bytes.empty() || !load(bytes, settings)) {
        runtime_.log().error("Navigation mesh build failed: {0}", error.empty() ? "mesh data not loadable" : error);
        // Needed when the builder gave nothing: load() has not run on its result then, and the old
        // mesh could otherwise remain.
        clear();
        return false;
    }
    if (!file.empty()) {
        std::string writeError;
        if (!FileSystem::directoryExists(cacheFolder)) FileSystem::createDirectory(cacheFolder, &writeError);
        if (!FileSystem::writeBytes(file, cacheFile(bytes), &writeError))
            runtime_.log().warning("Navigation mesh cache not written: {0}", writeError);
    }
    return true;
}

bool NavigationWorld::samplePosition(Vector3 worldPosition, float maxDistance, Vector3& out) const {
    const Vector3 position = toMesh(worldPosition);
    float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref;
    float p[3];
    if (!backend_->nearest(position, ref, p, extents)) return false;
    Vector3 found = toVector(p);
    // The search box reaches farther at its corners than maxDistance: with 1 a corner lies about
    // 1.73 away. This test cuts it back to a sphere, and holds in mesh space because the frame is
    // not scaled.
    if (Vector3::distance(found, position) > maxDistance) return false;
    out = toWorld(found);
    return true;
}

// Snaps both ends to the mesh, finds the row of polygons between them, then pulls it tight into
// corners. A false result may still come with corners, which lead along the part of the path that
// was found.
bool NavigationWorld::calculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
    corners.clear();
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    if (!backend_->nearest(toMesh(from), startRef, start) || !backend_->nearest(toMesh(to), endRef, end)) return false;
    dtPolyRef polys[maxPathPolys];
    int count = 0;
    if (dtStatusFailed(backend_->query->findPath(startRef, endRef, start, end, &backend_->filter, polys, &count,
                                                 maxPathPolys)) ||
        count == 0)
        return false;
    float straight[maxPathPolys * 3];
    int straightCount = 0;
    if (dtStatusFailed(backend_->query->findStraightPath(start, end, polys, count, straight, nullptr, nullptr,
                                                         &straightCount, maxPathPolys)))
        return false;
    for (int i = 0; i < straightCount; ++i) corners.push_back(toWorld(toVector(&straight[i * 3])));
    // A path whose last polygon is not the destination's ends short of it.
    return polys[count - 1] == endRef;
}

int NavigationWorld::addAgent(Vector3 worldPosition, const CrowdAgentSettings& s) {
    if (!backend_->crowd) return -1;
    const Vector3 position = toMesh(worldPosition);
    dtPolyRef ref;
    float p[3];
    // Without a polygon in reach the agent is still added at the raw position; agentState() then
    // reports failed when the crowd marks it as invalid.
    if (!backend_->nearest(position, ref, p)) {
        p[0] = position.x;
        p[1] = position.y;
        p[2] = position.z;
    }
    dtCrowdAgentParams params{};
    params.radius = s.radius;
    params.height = s.height;
    params.maxAcceleration = s.acceleration;
    params.maxSpeed = s.speed;
    // Both ranges grow with the radius: 0.3 gives a collision range of 3.6 and a path range of 9.
    // setAgentSettings() repeats these factors, so the two places must change together.
    params.collisionQueryRange = s.radius * 12.0f;
    params.pathOptimizationRange = s.radius * 30.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    params.separationWeight = 2.0f;
    return backend_->crowd->addAgent(p, &params);
}

void NavigationWorld::removeAgent(int agent) {
    if (backend_->agent(agent)) backend_->crowd->removeAgent(agent);
}

void NavigationWorld::setAgentSettings(int agent, const CrowdAgentSettings& s) {
    dtCrowdAgent* a = backend_->agent(agent);
    if (!a) return;
    // Starting from the current parameters keeps the update flags, avoidance type and separation
    // weight that addAgent() set.
    dtCrowdAgentParams params = a->params;
    params.radius = s.radius;
    params.height = s.height;
    params.maxSpeed = s.speed;
    params.maxAcceleration = s.acceleration;
    params.collisionQueryRange = s.radius * 12.0f;
    params.pathOptimizationRange = s.radius * 30.0f;
    backend_->crowd->updateAgentParameters(agent, &params);
}

bool NavigationWorld::requestMove(int agent, Vector3 destination) {
    if (!backend_->agent(agent)) return false;
    dtPolyRef ref;
    float p[3];
    if (!backend_->nearest(toMesh(destination), ref, p)) return false;
    // This only records the request; the path is worked out by later crowd updates, so true does
    // not yet mean that the destination can be reached.
    return backend_->crowd->requestMoveTarget(agent, ref, p);
}

void NavigationWorld::resetMove(int agent) {
    if (backend_->agent(agent)) backend_->crowd->resetMoveTarget(agent);
}

void NavigationWorld::setAgentPosition(int agent, Vector3 worldPosition) {
    dtCrowdAgent* a = backend_->agent(agent);
    if (!a) return;
    const Vector3 position = toMesh(worldPosition);
    a->npos[0] = position.x;
    a->npos[1] = position.y;
    a->npos[2] = position.z;
}

void NavigationWorld::setAgentVelocity(int agent, Vector3 worldVelocity) {
    dtCrowdAgent* a = backend_->agent(agent);
    if (!a) return;
    const Vector3 velocity = directionToMesh(worldVelocity);
    a->vel[0] = velocity.x;
    a->vel[1] = velocity.y;
    a->vel[2] = velocity.z;
}

CrowdAgentState NavigationWorld::agentState(int agent) const {
    CrowdAgentState out;
    const dtCrowdAgent* a = backend_->agent(agent);
    if (!a) {
        out.failed = true;
        return out;
    }
    out.position = toWorld(toVector(a->npos));
    out.velocity = directionToWorld(toVector(a->vel));
    out.desiredVelocity = directionToWorld(toVector(a->dvel));
    out.target = toWorld(toVector(a->targetPos));
    out.hasTarget = a->targetState != DT_CROWDAGENT_TARGET_NONE;
    out.pending = a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                  a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH || a->targetReplan;
    out.failed = a->targetState == DT_CROWDAGENT_TARGET_FAILED || a->state == DT_CROWDAGENT_STATE_INVALID;
    out.partial = a->partial;
    out.steerTarget = a->ncorners > 0 ? toWorld(toVector(&a->cornerVerts[0])) : out.target;
    return out;
}

float NavigationWorld::remainingDistance(int agent) const {
    const dtCrowdAgent* a = backend_->agent(agent);
    if (!a) return std::numeric_limits<float>::infinity();
    CrowdAgentState s = agentState(agent);
    if (!s.hasTarget) return 0;
    if (s.pending) return std::numeric_limits<float>::infinity();
    // Adds up the legs from corner to corner. From (0, 0, 0) by corners (3, 0, 0) and (3, 0, 4) it
    // is 3 + 4 = 7; if the last corner is not flagged as the end, the straight line from it to the
    // target is added.
    float distance = 0;
    Vector3 from = s.position;
    for (int i = 0; i < a->ncorners; ++i) {
        Vector3 corner = toWorld(toVector(&a->cornerVerts[i * 3]));
        distance += Vector3::distance(from, corner);
        from = corner;
    }
    // The corners may stop short of the target when the path has more of them.
    if (a->ncorners == 0 || !(a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END))
        distance += Vector3::distance(from, s.target);
    return distance;
}

int NavigationWorld::agentCount() const {
    if (!backend_->crowd) return 0;
    int n = 0;
    for (int i = 0; i < backend_->crowd->getAgentCount(); ++i)
        if (backend_->crowd->getAgent(i)->active) ++n;
    return n;
}

void NavigationWorld::updateCrowd(float deltaTime) {
    if (backend_->crowd && deltaTime > 0) backend_->crowd->update(deltaTime, nullptr);
}

void NavigationWorld::update(float deltaTime) {
    // Agents that came before the mesh (or lost it to a rebuild) join now.
    std::erase_if(agents_, [](const Ref<NavMeshAgent>& a) { return !a; });
    // Joining before the crowd update lets new agents move in this same frame. A component whose
    // index stays negative is tried again on the next one.
    if (backend_->crowd)
        for (auto& a : agents_)
            if (a->crowdIndex_ < 0) a->joinCrowd();
    updateCrowd(deltaTime);
    // Following only moves transforms (no hooks run), so the list cannot change under the walk.
    for (auto& a : agents_)
        if (NavMeshAgent* agent = a.get(); agent && agent->crowdIndex_ >= 0) agent->followCrowd();
}

// A component already listed is ignored, so it cannot be followed twice in a frame. Joining the
// crowd is left to update().
void NavigationWorld::addAgentComponent(NavMeshAgent& agent) {
    for (auto& a : agents_)
        if (a.get() == &agent) return;
    agents_.emplace_back(&agent);
}

// Drops the list entry and any dead references with it; the crowd slot is freed by removeAgent()
// instead.
void NavigationWorld::removeAgentComponent(NavMeshAgent& agent) {
    std::erase_if(agents_, [&](const Ref<NavMeshAgent>& a) { return !a || a.get() == &agent; });
}

}  // namespace sanctuary
