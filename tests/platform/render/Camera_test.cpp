#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "support/ExpectNear.h"
#include "support/PhysicsHelpers.h"

using namespace sanctuary;
using namespace sanctuary::test;

TEST(Camera, RaysThroughScreenAndViewportPoints) {
    World w;
    w.input().screen().width = 800;
    w.input().screen().height = 400;
    Entity& e = w.entity("MainCamera");
    auto& cam = e.addComponent<Camera>();
    cam.fieldOfView = 90;
    cam.nearClipPlane = 0.5f;
    EXPECT_EQ(Camera::main(w.engine()), &cam);

    // The centre looks straight ahead and starts on the near plane.
    Ray centre = cam.screenPointToRay(Vector2{400, 200});
    expectNear(centre.origin, {0, 0, 0.5f});
    expectNear(centre.direction, {0, 0, 1});
    // With a 90 degree view the top edge is 45 degrees up; the right edge is twice
    // as far out on a 2:1 screen. Pixels count from the lower left.
    expectNear(cam.screenPointToRay(Vector2{400, 400}).direction, Vector3(0, 1, 1).normalized());
    expectNear(cam.screenPointToRay(Vector2{800, 200}).direction, Vector3(2, 0, 1).normalized());
    expectNear(cam.viewportPointToRay({0, 0}).direction, Vector3(-2, -1, 1).normalized());

    // Turned right and lifted, the rays turn and move with it.
    e.transform().setPosition({0, 10, 0});
    e.transform().setRotation(Quaternion::euler(0, 90, 0));
    Ray turned = cam.viewportPointToRay({0.5f, 0.5f});
    expectNear(turned.origin, {0.5f, 10, 0});
    expectNear(turned.direction, {1, 0, 0});
    // Looking down (positive pitch) the centre ray points down.
    e.transform().setRotation(Quaternion::euler(30, 0, 0));
    expectNear(cam.viewportPointToRay({0.5f, 0.5f}).direction, {0, -0.5f, 0.8660254f});
}

TEST(Camera, WorldToScreenInvertsTheRayAndUsesTheViewportRectangle) {
    World w;
    w.input().screen().width = 1000;
    w.input().screen().height = 500;
    Entity& e = w.entity("side");
    e.transform().setPosition({1, 2, 3});
    e.transform().setRotation(Quaternion::euler(10, 20, 0));
    auto& cam = e.addComponent<Camera>();
    cam.rect = Rect(0.5f, 0, 0.5f, 1);  // the right half of the screen
    EXPECT_EQ(Camera::main(w.engine()), nullptr);
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);

    for (Vector2 pixels : {Vector2{750, 250}, Vector2{520, 30}, Vector2{990, 480}}) {
        Ray ray = cam.screenPointToRay(pixels);
        Vector3 back = cam.worldToScreenPoint(ray.getPoint(7));
        EXPECT_NEAR(back.x, pixels.x, 1e-2);
        EXPECT_NEAR(back.y, pixels.y, 1e-2);
        // z is the depth along the view axis, not the distance along the ray.
        EXPECT_GT(back.z, 0);
    }
    Vector3 ahead = cam.worldToViewportPoint(e.transform().position() + e.transform().forward() * 4);
    expectNear(ahead, {0.5f, 0.5f, 4});
    // A point behind the camera has negative depth.
    EXPECT_LT(cam.worldToScreenPoint(e.transform().position() - e.transform().forward()).z, 0);
}

TEST(Camera, ScreenRayFindsTheColliderUnderAPixel) {
    World w;
    w.input().screen().width = 640;
    w.input().screen().height = 480;
    auto& cam = w.entity("MainCamera").addComponent<Camera>();
    BoxCollider& target = addBox(w, "target", {0, 0, 10});
    Vector3 pixel = cam.worldToScreenPoint(target.transform().position());
    RaycastHit hit;
    ASSERT_TRUE(w.engine().physics().raycast(cam.screenPointToRay(pixel), hit, 200));
    EXPECT_EQ(hit.collider, &target);
    EXPECT_FALSE(w.engine().physics().raycast(cam.screenPointToRay(Vector2{0, 0}), hit, 200));
}
