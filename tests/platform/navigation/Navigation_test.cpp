/*
 * Checks path queries and walking agents on a navigation mesh built from box colliders. Most tests
 * set up the same floor and wall, step once so that the surface builds its mesh, and then query
 * the engine's navigation world or drive an agent by stepping frames. The mesh is shared state:
 * the surface fills it, while path queries and agents read it. Other tests look at the cache file
 * on disk, at damaged mesh data and at the colliders that the mesh leaves out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/ExpectNear.h"
#include "support/World.h"

namespace sanctuary::test {
namespace {

// Places the box by its centre, in the parent's space when there is one. The size goes to the
// collider, so the transform's scale stays as it is. A box of height 1 centred at y = -0.5 has its
// top at y = 0, which is how the floors here end up at height zero.
Entity& box(World& world, const char* name, Vector3 centre, Vector3 size, Entity* parent = nullptr) {
    Entity& e = world.entity(name, parent);
    e.transform().setLocalPosition(centre);
    e.addComponent<BoxCollider>().setSize(size);
    return e;
}

// A 20 x 20 floor with a wall across the middle: 1 wide (x), 2 high, 12 long (z).
// Under `parent` when given: the surface and the boxes then lie in its space.
NavMeshSurface& wallScene(World& world, Entity* parent = nullptr) {
    box(world, "Floor", {0, -0.5f, 0}, {20, 1, 20}, parent);
    // The wall spans x from -0.5 to 0.5 and z from -6 to 6. The floor reaches z = -10 and 10, so a
    // gap 4 wide is left at each end for a path to pass.
    box(world, "Wall", {0, 1, 0}, {1, 2, 12}, parent);
    auto& surface = world.entity("Navigation", parent).addComponent<NavMeshSurface>();
    surface.settings.cellSize = 0.2f;
    surface.settings.cellHeight = 0.1f;
    world.step(1);  // the surface builds before its first frame
    return surface;
}

TEST(Navigation, PathGoesAroundAnObstacleOnTheBuiltMesh) {
    World world;
    wallScene(world);
    auto& nav = world.engine().navigation();
    ASSERT_TRUE(nav.hasNavMesh());

    std::vector<Vector3> corners;
    ASSERT_TRUE(nav.calculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    // The two ends count as corners, so three or more means at least one bend. A straight line
    // through the wall would give only two.
    ASSERT_GE(corners.size(), 3u);
    expectNear(corners.front(), {-5, 0, 0}, 0.2f);
    expectNear(corners.back(), {5, 0, 0}, 0.2f);
    // Every corner between the ends passes the wall beyond its end (|z| > 6).
    for (size_t i = 1; i + 1 < corners.size(); ++i) EXPECT_GT(std::abs(corners[i].z), 6.0f);

    // The wall's top is too high to climb and is no part of the walkable floor.
    Vector3 onMesh;
    ASSERT_TRUE(nav.samplePosition({-3, 0, 1}, 0.5f, onMesh));
    EXPECT_NEAR(onMesh.y, 0.0f, 0.15f);
    // This point is under the middle of the wall, whose faces are 0.5 away, so a search of 0.3
    // cannot reach the floor beside it.
    EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 0.3f, onMesh));
}

TEST(Navigation, AnAgentWalksAroundTheWallToItsDestination) {
    World world;
    wallScene(world);
    Entity& walker = world.entity("Walker");
    walker.transform().setPosition({-5, 0, 0});
    auto& agent = walker.addComponent<NavMeshAgent>();
    agent.speed = 3;
    // The agent needs a frame to find its place on the mesh before it can take a destination.
    world.step(1);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.setDestination({5, 0, 0}));

    bool arrived = false;
    // The frame limit makes a stuck agent fail the test instead of hanging it.
    for (int frame = 0; frame < 2000 && !arrived; ++frame) {
        world.step(1);
        Vector3 p = walker.transform().position();
        // Never through the wall.
        if (std::abs(p.x) < 0.5f) {
            ASSERT_GT(std::abs(p.z), 6.0f) << "frame " << frame;
        }
        // While a path is still pending, the remaining distance is not taken as a sign of arrival.
        arrived = !agent.pathPending() && agent.remainingDistance() < 0.2f;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    expectNear(walker.transform().position(), {5, 0, 0}, 0.3f);
}

// The site turns as a whole from the sky: its mesh and the agents on it turn with it.
TEST(Navigation, TheMeshAndItsAgentsTurnAndMoveWithTheSurfacesObject) {
    World world;
    Entity& site = world.entity("Site");
    // The offset brings out a mix-up of spaces: a local x of 5 must come out as 105 in the world.
    site.transform().setPosition({100, 0, 0});
    wallScene(world, &site);
    auto& nav = world.engine().navigation();
    ASSERT_TRUE(nav.hasNavMesh());
    Entity& walker = world.entity("Walker", &site);
    walker.transform().setLocalPosition({-5, 0, 2});
    auto& agent = walker.addComponent<NavMeshAgent>();
    world.step(1);
    ASSERT_TRUE(agent.isOnNavMesh());

    // A quarter turn: the wall that ran along z at x = 100 now runs along x at z = 0.
    site.transform().setRotation(Quaternion::euler(0, 90, 0));
    // The walker is a child of the site, so its transform turns at once. The step then shows
    // whether the agent follows or pulls the entity back to where it stood before.
    const Vector3 turned = site.transform().transformPoint({-5, 0, 2});
    world.step(1);
    expectNear(walker.transform().position(), turned, 0.15f);
    expectNear(agent.nextPosition(), turned, 0.15f);

    const Vector3 from = site.transform().transformPoint({-5, 0, 0}), to = site.transform().transformPoint({5, 0, 0});
    std::vector<Vector3> corners;
    ASSERT_TRUE(nav.calculatePath(from, to, corners));
    expectNear(corners.front(), from, 0.2f);
    expectNear(corners.back(), to, 0.2f);
    // The turned wall spans x from 94 to 106, so the inner corners must lie more than 6 away from
    // x = 100.
    for (size_t i = 1; i + 1 < corners.size(); ++i) EXPECT_GT(std::abs(corners[i].x - 100), 6.0f);
    Vector3 onMesh;
    EXPECT_TRUE(nav.samplePosition(site.transform().transformPoint({-3, 0, 1}), 0.5f, onMesh));
    EXPECT_FALSE(nav.samplePosition(site.transform().transformPoint({0, 0, 0}), 0.3f, onMesh));

    // A destination given in world space is reached in world space.
    ASSERT_TRUE(agent.setDestination(to));
    bool arrived = false;
    for (int frame = 0; frame < 2000 && !arrived; ++frame) {
        world.step(1);
        arrived = !agent.pathPending() && agent.remainingDistance() < 0.2f;
    }
    EXPECT_TRUE(arrived);
    expectNear(walker.transform().position(), to, 0.3f);
}

TEST(Navigation, PositionUpdatesOffLeaveTheEntityAndWarpMovesBoth) {
    World world;
    wallScene(world);
    Entity& walker = world.entity("Walker");
    walker.transform().setPosition({-5, 0, -2});
    auto& agent = walker.addComponent<NavMeshAgent>();
    // Switched off before the first step, so the agent never gets to write its position to the
    // entity.
    agent.updatePosition = false;
    world.step(1);
    agent.setDestination({-5, 0, 4});
    world.stepSeconds(1.0);
    // The agent moved on; the entity stayed.
    expectNear(walker.transform().position(), {-5, 0, -2});
    // The agent started at z = -2, so passing -1.5 proves that it covered at least half a unit in
    // the second.
    EXPECT_GT(agent.nextPosition().z, -1.5f);
    EXPECT_GT(agent.desiredVelocity().z, 0.5f);

    ASSERT_TRUE(agent.warp({4, 0, 3}));
    expectNear(walker.transform().position(), {4, 0, 3}, 0.15f);
    expectNear(agent.nextPosition(), {4, 0, 3}, 0.15f);
    // A warp drops the path that was under way.
    EXPECT_FALSE(agent.hasPath());
    // The floor ends at 10 on both axes, so there is no mesh near this point and the warp is
    // refused.
    EXPECT_FALSE(agent.warp({50, 0, 50}));
}

TEST(Navigation, TheMeshIsCachedInTheDataFolderByGeometryHash) {
    World world;
    NavMeshSurface& surface = wallScene(world);
    auto& nav = world.engine().navigation();
    EXPECT_FALSE(nav.loadedFromCache());
    // The file is named after the geometry hash, so the same geometry leads back to the same file.
    std::string file = world.engine().application().persistentDataPath() + "/navmesh/" + nav.lastHash() + ".navmesh";
    EXPECT_TRUE(std::filesystem::exists(file));

    // Nothing in the scene has changed, so the hash is the same and the file from the first build
    // is used.
    ASSERT_TRUE(surface.build());
    EXPECT_TRUE(nav.loadedFromCache());

    // Other geometry: another hash, built anew.
    std::string first = nav.lastHash();
    box(world, "Crate", {5, 0.5f, 5}, {1, 1, 1});
    ASSERT_TRUE(surface.build());
    EXPECT_NE(nav.lastHash(), first);
    EXPECT_FALSE(nav.loadedFromCache());

    // A damaged cache file is built over, not trusted: cut short, or one byte changed.
    std::filesystem::resize_file(file, 40);
    // Without the crate the geometry has its first hash again, so the next build looks for the
    // very file that was just cut short. With the crate still there it would look for another
    // file, and the damage would go untested.
    world.engine().destroy(*world.engine().find("Crate"));
    world.step(1);
    ASSERT_TRUE(surface.build());
    EXPECT_FALSE(nav.loadedFromCache());
    EXPECT_TRUE(nav.hasNavMesh());
    {
        // Opening for both reading and writing keeps the existing contents, so one byte changes
        // and the length stays the same. The block closes the stream, which puts the byte on disk
        // before the next build reads the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x5a');
    }
    ASSERT_TRUE(surface.build());
    EXPECT_FALSE(nav.loadedFromCache());
    EXPECT_TRUE(world.log().containsFragment("is not valid; building anew"));
}

TEST(Navigation, TheMeshGoesWithTheSurfaceThatBuiltIt) {
    World world;
    NavMeshSurface& surface = wallScene(world);
    Entity& walker = world.entity("Walker");
    walker.transform().setPosition({-5, 0, 0});
    auto& agent = walker.addComponent<NavMeshAgent>();
    world.step(1);
    ASSERT_TRUE(agent.isOnNavMesh());
    // The agent outlives the surface here, so it must notice that its mesh is gone and refuse new
    // destinations.
    world.engine().destroy(surface.entity());
    world.step(1);
    EXPECT_FALSE(world.engine().navigation().hasNavMesh());
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.setDestination({5, 0, 0}));
}

TEST(Navigation, DamagedMeshDataIsRefusedNotRead) {
    World world;
    NavMeshGeometry floor;
    // A square of 10 x 10 made of two triangles that share the diagonal from corner 0 to corner 2.
    floor.addTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 2, 3});
    std::string error;
    auto tile = NavMeshBuilder::build(floor, NavMeshSettings{}, error);
    ASSERT_FALSE(tile.empty()) << error;
    auto& nav = world.engine().navigation();
    // A good mesh is loaded first on purpose: after the first bad load there must be no mesh at
    // all, not the old one left in place.
    ASSERT_TRUE(nav.load(tile, NavMeshSettings{}));

    auto truncated = tile;
    truncated.resize(tile.size() / 2);
    auto wrongMagic = tile;
    wrongMagic[0] ^= 0xFF;
    auto longer = tile;
    // A single extra byte is enough for a refusal, so the data must have exactly the expected
    // length.
    longer.push_back(0);
    for (auto* bad : {&truncated, &wrongMagic, &longer}) {
        EXPECT_FALSE(nav.load(*bad, NavMeshSettings{}));
        EXPECT_FALSE(nav.hasNavMesh());
    }
}

TEST(Navigation, MovingBodiesAndTriggersAreNoPartOfTheMesh) {
    World world;
    box(world, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    Entity& crate = box(world, "Crate", {0, 0.5f, 0}, {3, 1, 3});
    crate.addComponent<Rigidbody>();
    box(world, "Zone", {5, 0.5f, 5}, {3, 1, 3}).getComponent<BoxCollider>()->setTrigger(true);
    world.entity("Navigation").addComponent<NavMeshSurface>();
    world.step(1);
    Vector3 onMesh;
    // Both points lie on the floor inside a box that reaches 1.5 to each side. Had the crate or
    // the zone been built in, no floor would be left within the search distance of 0.2.
    ASSERT_TRUE(world.engine().navigation().samplePosition({0, 0, 0}, 0.2f, onMesh));
    ASSERT_TRUE(world.engine().navigation().samplePosition({5, 0, 5}, 0.2f, onMesh));
}

}  // namespace
}  // namespace sanctuary::test
