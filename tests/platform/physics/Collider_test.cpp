#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/ExpectNear.h"
#include "support/PhysicsHelpers.h"

using namespace sanctuary;
using namespace sanctuary::test;

TEST(Collider, WorldBoundsFollowPoseScaleAndShape) {
    World w;
    Entity& parent = w.entity("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});

    // A 1 x 2 x 4 box, centre offset along local z, under a parent that doubles
    // it and turned 90 degrees: its long side lies along world x.
    Entity& boxEntity = w.entity("box", &parent);
    boxEntity.transform().setLocalRotation(Quaternion::euler(0, 90, 0));
    auto& box = boxEntity.addComponent<BoxCollider>();
    box.setSize({1, 2, 4});
    box.setCenter({0, 0, 1});
    expectNear(box.bounds().center, {12, 0, 0}, 1e-4f);
    expectNear(box.bounds().size, {8, 4, 2}, 1e-4f);

    Entity& capsuleEntity = w.entity("capsule");
    auto& capsule = capsuleEntity.addComponent<CapsuleCollider>();
    capsule.setRadius(0.5f);
    capsule.setHeight(3);
    capsule.setDirection(0);
    expectNear(capsule.bounds().size, {3, 1, 1}, 1e-4f);
    capsule.setHeight(0.5f);  // shorter than its diameter: a sphere
    expectNear(capsule.bounds().size, {1, 1, 1}, 1e-4f);

    Entity& ballEntity = w.entity("ball");
    ballEntity.transform().setLocalScale({1, 3, 1});
    auto& ball = ballEntity.addComponent<SphereCollider>();
    ball.setRadius(1);
    expectNear(ball.bounds().size, {6, 6, 6}, 1e-4f);

    Entity& meshEntity = w.entity("mesh");
    meshEntity.transform().setPosition({0, 5, 0});
    auto& mesh = meshEntity.addComponent<MeshCollider>();
    // The last index points past the vertices: that triangle is dropped.
    mesh.setMesh({{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}, {0, 1, 2, 0, 1, 7});
    EXPECT_EQ(mesh.triangles().size(), 3u);
    expectNear(mesh.bounds().center, {1, 5, 1.5f}, 1e-4f);
    expectNear(mesh.bounds().size, {2, 0, 3}, 1e-4f);
}

TEST(Collider, JoinsAndLeavesTheBodyOfItsEntity) {
    World w;
    addBox(w, "floor", {0, -0.5f, 0}, {20, 1, 20});
    BoxCollider& crate = addBox(w, "crate", {0, 5, 0});
    EXPECT_EQ(crate.attachedRigidbody(), nullptr);
    w.step(10);
    EXPECT_EQ(crate.transform().position().y, 5);

    // A body added afterwards takes the collider as its shape: it falls and lands.
    auto& body = crate.entity().addComponent<Rigidbody>();
    EXPECT_EQ(crate.attachedRigidbody(), &body);
    w.step(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);

    // Without its body the collider is static where the body left it.
    body.setEnabled(false);
    EXPECT_EQ(crate.attachedRigidbody(), nullptr);
    crate.transform().setPosition({0, 3, 0});
    w.step(20);
    EXPECT_EQ(crate.transform().position().y, 3);
    RaycastHit hit;
    ASSERT_TRUE(w.engine().physics().raycast(Ray({0, 10, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.collider, &crate);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3);
}
