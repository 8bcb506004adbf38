/*
 * Places colliders in a new world for each test and checks what raycasts and box overlaps report
 * about them. Several scenes line boxes up along +z, so that filtering or removing the nearest one
 * uncovers the next, and hitName and names reduce the results to entity names that are easy to
 * compare. Queries answer from the poses the physics world last took over: a static collider that
 * was moved is found at its new place after a step or syncTransforms, while disabling, destroying
 * or resizing one counts at once.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/PhysicsHelpers.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A miss gives "-", so hits and misses can be compared in the same way; the hit's entity is read
// only after raycast has returned true.
std::string hitName(PhysicsWorld& physics, Ray ray, float length = PhysicsWorld::infinity,
                    uint32_t mask = PhysicsLayers::defaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide) {
    RaycastHit hit;
    return physics.raycast(ray, hit, length, mask, triggers) ? hit.entity->name() : "-";
}

// Keeps the order of the query result, so comparing the names checks the order as well as the
// contents.
std::vector<std::string> names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->entity().name());
    return out;
}

}  // namespace

TEST(PhysicsRaycast, NearestHitReportsColliderPointNormalAndDistance) {
    World w;
    addBox(w, "near", {0, 0, 5});
    addBox(w, "far", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(w.engine().physics().raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.entity->name(), "near");
    EXPECT_EQ(hit.collider, hit.entity->getComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The box is 1 unit wide and centred at z = 5, so its near face is at 4.5; the normal there
    // points back towards the ray's origin.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3);
}

TEST(PhysicsRaycast, ShapesAndPosesAreHitWhereTheyStand) {
    World w;
    // A box turned 45 degrees about y and doubled in scale: its corner points at the ray.
    BoxCollider& turned = addBox(w, "turned", {0, 0, 10});
    turned.transform().setRotation(Quaternion::euler(0, 45, 0));
    turned.transform().setLocalScale({2, 2, 2});
    Entity& capsuleEntity = w.entity("capsule");
    capsuleEntity.transform().setPosition({5, 0, 0});
    auto& capsule = capsuleEntity.addComponent<CapsuleCollider>();
    capsule.setRadius(0.5f);
    capsule.setHeight(4);
    capsule.setCenter({0, 1, 0});
    Entity& ground = w.entity("ground");
    ground.addComponent<MeshCollider>().setMesh({{-10, -1, -10}, {10, -1, -10}, {10, -1, 10}, {-10, -1, 10}},
                                                {0, 1, 2, 0, 2, 3});
    Entity& ballEntity = w.entity("ball");
    ballEntity.transform().setPosition({-5, 0, 0});
    ballEntity.addComponent<SphereCollider>().setCenter({0, 0, 1});
    // Poses set after the colliders were added reach the world at the next step.
    w.engine().physics().syncTransforms();

    // Distances are worked out by hand in world units. The turned box is 2 wide, so its corner is
    // sqrt(2) before its centre at z = 10. The slanted ray reaches that centre after 3 * sqrt(2)
    // and the face 1 unit earlier; its direction is not of unit length, so the distance must not
    // be counted in multiples of it. The capsule spans y = -1 to 3, which leaves 7 from y = 10.
    // The mesh lies at y = -1 and has to be hit from both sides: 5 + 1 = 6 from above, 5 - 1 = 4
    // from below.
    struct Case {
        const char* what;
        Ray ray;
        const char* entity;
        float distance;
    };
    // Boxes are hit exactly, corners included.
    const Case cases[] = {
        {"turned box corner", Ray({0, 0, 0}, {0, 0, 1}), "turned", 10 - std::sqrt(2.0f)},
        {"turned box face, slanted", Ray({-3, 0, 10 - 3}, {1, 0, 1}), "turned", 3 * std::sqrt(2.0f) - 1},
        {"capsule top cap, centre raised by 1", Ray({5, 10, 0}, {0, -1, 0}), "capsule", 10 - 3.0f},
        {"capsule side", Ray({0, 2.5f, 0}, {1, 0, 0}), "capsule", 4.5f},
        {"mesh ground from above", Ray({3, 5, 3}, {0, -1, 0}), "ground", 6},
        {"mesh ground from below", Ray({3, -5, 3}, {0, 1, 0}), "ground", 4},
        {"sphere with offset centre", Ray({-5, 5, 1}, {0, -1, 0}), "ball", 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(w.engine().physics().raycast(c.ray, hit));
        EXPECT_EQ(hit.entity->name(), c.entity);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3);
    }
}

TEST(PhysicsRaycast, LengthMaskTriggersAndOriginInsideDecideWhatIsHit) {
    World w;
    PhysicsWorld& physics = w.engine().physics();
    addBox(w, "wall", {0, 0, 10});
    BoxCollider& water = addBox(w, "water", {0, 0, 6});
    water.entity().setLayer(physics.layers().nameToLayer("Water"));
    BoxCollider& ignored = addBox(w, "ignored", {0, 0, 4});
    ignored.entity().setLayer(PhysicsLayers::ignoreRaycastLayer);
    addBox(w, "trigger", {0, 0, 2}, Vector3::one(), true);
    addBox(w, "around", {0, 0, 0}, {3, 3, 0.5f});  // contains the origin

    const Ray ahead({0, 0, 0}, {0, 0, 1});
    // Clears only the Water bit. The Ignore Raycast bit is still set, so the cases combine this
    // with the default mask; otherwise the box at z = 4 would be hit before the wall.
    const uint32_t noWater = PhysicsLayers::allLayers & ~physics.layers().getMask({"Water"});
    struct Case {
        const char* what;
        float length;
        uint32_t mask;
        QueryTriggers triggers;
        const char* expected;
    };
    // The near faces are at z = 1.5 for the trigger, 3.5 for ignored, 5.5 for water and 9.5 for
    // the wall, so each filter that is added uncovers the next box. Lengths 9.4 and 9.6 lie just
    // on either side of the wall's face. The box around the origin must not turn up in any case,
    // not even at length zero.
    const Case cases[] = {
        {"trigger hit by default", PhysicsWorld::infinity, PhysicsLayers::defaultRaycastLayers, QueryTriggers::Collide, "trigger"},
        {"triggers ignored on request", PhysicsWorld::infinity, PhysicsLayers::defaultRaycastLayers, QueryTriggers::Ignore, "water"},
        {"Ignore Raycast hit only when in the mask", PhysicsWorld::infinity, PhysicsLayers::allLayers, QueryTriggers::Ignore, "ignored"},
        {"mask without Water", PhysicsWorld::infinity, noWater & PhysicsLayers::defaultRaycastLayers, QueryTriggers::Ignore, "wall"},
        {"too short for the wall", 9.4f, noWater & PhysicsLayers::defaultRaycastLayers, QueryTriggers::Ignore, "-"},
        {"just long enough", 9.6f, noWater & PhysicsLayers::defaultRaycastLayers, QueryTriggers::Ignore, "wall"},
        {"empty mask", PhysicsWorld::infinity, 0u, QueryTriggers::Collide, "-"},
        {"zero length", 0.0f, PhysicsLayers::allLayers, QueryTriggers::Collide, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hitName(physics, ahead, c.length, c.mask, c.triggers), c.expected);
    }
    // Looking back, only the box around the origin lies behind: it contains the origin, so nothing.
    EXPECT_EQ(hitName(physics, Ray({0, 0, 0}, {0, 0, -1})), "-");
}

TEST(PhysicsRaycast, DisabledDeactivatedDestroyedAndMovedCollidersAsAUserExpects) {
    World w;
    PhysicsWorld& physics = w.engine().physics();
    BoxCollider& a = addBox(w, "a", {0, 0, 2});
    BoxCollider& b = addBox(w, "b", {0, 0, 4});
    BoxCollider& c = addBox(w, "c", {0, 0, 6});
    addBox(w, "d", {0, 0, 8});
    const Ray ahead({0, 0, 0}, {0, 0, 1});

    a.setEnabled(false);
    EXPECT_EQ(hitName(physics, ahead), "b");
    b.entity().setActive(false);
    EXPECT_EQ(hitName(physics, ahead), "c");
    // A destroyed collider is gone at once, before the end of the frame frees it.
    w.engine().destroy(c.entity());
    EXPECT_EQ(hitName(physics, ahead), "d");
    w.step();
    a.setEnabled(true);
    // No step runs between switching the collider on and this ray, so enabling must count at once,
    // just as disabling did.
    EXPECT_EQ(hitName(physics, ahead), "a");

    // Moves of a static collider reach queries at the next step, or at once on request.
    a.transform().setPosition({5, 0, 2});
    // The transform is already at x = 5, but the query still finds the box at its old pose. Only
    // the sync below lets the ray through to d.
    EXPECT_EQ(hitName(physics, ahead), "a");
    physics.syncTransforms();
    EXPECT_EQ(hitName(physics, ahead), "d");
    a.transform().setPosition({0, 0, 2});
    w.step();
    EXPECT_EQ(hitName(physics, ahead), "a");
    // A changed size counts at once.
    a.setSize({0.1f, 0.1f, 0.1f});
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(ahead, hit));
    // Half of the new size is 0.05, so the face moves from 1.5 to 2 - 0.05 = 1.95.
    EXPECT_NEAR(hit.distance, 1.95f, 1e-3);
}

// Both colliders sit on one entity and are added before its Rigidbody, which has to take them in
// as parts of one body. A hit must still name the part that was struck, while the body is reported
// beside it.
TEST(PhysicsRaycast, PartsOfACompoundBodyAreReportedApart) {
    World w;
    Entity& cart = w.entity("cart");
    auto& front = cart.addComponent<BoxCollider>();
    front.setCenter({0, 0, 2});
    auto& back = cart.addComponent<SphereCollider>();
    back.setCenter({0, 0, -2});
    auto& body = cart.addComponent<Rigidbody>();
    body.setUseGravity(false);
    RaycastHit hit;
    ASSERT_TRUE(w.engine().physics().raycast(Ray({0, 5, 2}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.collider, &front);
    EXPECT_EQ(hit.rigidbody, &body);
    ASSERT_TRUE(w.engine().physics().raycast(Ray({0, 5, -2}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.collider, &back);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
}

TEST(PhysicsOverlapBox, ReportsWhatIsInsideInRegistrationOrder) {
    World w;
    PhysicsWorld& physics = w.engine().physics();
    // Registered in an order unrelated to their places.
    addBox(w, "east", {3, 0, 0});
    addBox(w, "centre", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    addBox(w, "trigger", {-1.4f, 0, 0}, Vector3::one(), true);
    addBox(w, "far", {20, 0, 0});
    BoxCollider& water = addBox(w, "water", {0, 0, 1.4f});
    water.entity().setLayer(4);
    Rigidbody& ball = addBall(w, "ball", {0, 1.2f, 0}, 0.5f, false);

    // The second argument holds half extents, so this box spans -1 to 1 on each axis. The trigger
    // reaches in to x = -0.9, the water to z = 0.9 and the ball to y = 0.7, while the eastern box
    // starts at x = 2.5. The small centre box touches no face of the query box and must be found
    // all the same.
    EXPECT_EQ(names(physics.overlapBox({0, 0, 0}, {1, 1, 1})), (std::vector<std::string>{"centre", "trigger", "water", "ball"}));
    EXPECT_EQ(names(physics.overlapBox({0, 0, 0}, {1, 1, 1}, Quaternion::identity(), PhysicsLayers::allLayers,
                                       QueryTriggers::Ignore)),
              (std::vector<std::string>{"centre", "water", "ball"}));
    EXPECT_EQ(names(physics.overlapBox({0, 0, 0}, {1, 1, 1}, Quaternion::identity(), 1u << 4)),
              (std::vector<std::string>{"water"}));
    // A box 5 long, turned to lie along x, reaches the eastern box but no longer the water.
    EXPECT_EQ(names(physics.overlapBox({0, 0, 0}, {0.3f, 0.3f, 2.8f}, Quaternion::euler(0, 90, 0))),
              (std::vector<std::string>{"east", "centre", "trigger"}));
    // Shapes that only come near stay out.
    EXPECT_TRUE(physics.overlapBox({0, 0, -5}, {1, 1, 1}).empty());
    ball.entity().setActive(false);
    // This box spans y = 0.6 to 1, where only the ball, whose lowest point is 0.7, could be found.
    // An empty result therefore shows that deactivating its entity counts without a step.
    EXPECT_EQ(names(physics.overlapBox({0, 0.8f, 0}, {0.2f, 0.2f, 0.2f})), std::vector<std::string>{});
}

TEST(PhysicsRaycast, StaticCollidersMovedFromAboveOrRelayeredCountAtTheNextStep) {
    World w;
    PhysicsWorld& physics = w.engine().physics();
    Entity& rig = w.entity("rig");
    // The chain is rig, arm, box, so the moves below reach the collider only through its
    // ancestors; its own local position is not touched again.
    Entity& arm = w.entity("arm", &rig);
    BoxCollider& box = addBox(w, "box", {0, 0, 2});
    box.entity().setParent(&arm);
    addBox(w, "far", {0, 0, 8});
    const Ray ahead({0, 0, 0}, {0, 0, 1});
    w.step();
    ASSERT_EQ(hitName(physics, ahead), "box");

    // Two moves of an ancestor before a step, the second while the box's pose is
    // still stale: the step sees where it ends up.
    rig.transform().setPosition({5, 0, 0});
    rig.transform().setPosition({6, 0, 0});
    w.step();
    EXPECT_EQ(hitName(physics, ahead), "far");
    // Moving the middle of the chain must reach the box too: 6 from the rig and -6 from the arm
    // put it back at x = 0, in the ray's path.
    arm.transform().setLocalPosition({-6, 0, 0});
    w.step();
    EXPECT_EQ(hitName(physics, ahead), "box");

    // A layer that rays ignore, then back.
    box.entity().setLayer(PhysicsLayers::ignoreRaycastLayer);
    w.step();
    // hitName casts with the default mask, which leaves out layer 2, so the ray passes through the
    // box to the one at z = 8.
    EXPECT_EQ(hitName(physics, ahead), "far");
    box.entity().setLayer(0);
    w.step();
    EXPECT_EQ(hitName(physics, ahead), "box");

    // Moved and destroyed in one frame: the step after has nothing to visit.
    rig.transform().setPosition({0, 1, 0});
    w.engine().destroy(rig);
    w.step();
    EXPECT_EQ(hitName(physics, ahead), "far");
}
