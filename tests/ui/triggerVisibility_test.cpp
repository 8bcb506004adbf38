#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "support/PhysicsHelpers.h"
#include "ui/extraAnimation.h"
#include "ui/onTirggerOpenCloth.h"
#include "ui/showAndHideObjects.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A trigger volume at the origin and two bodies parked far from it.
struct Volume {
    World w;
    BoxCollider& zone = addBox(w, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    Rigidbody& first = addBall(w, "First", {20, 0, 0}, 0.5f, false);
    Rigidbody& second = addBall(w, "Second", {-20, 0, 0}, 0.5f, false);

    void moveAndStep(Rigidbody& body, Vector3 to) {
        body.setPosition(to);
        w.step();
    }
};

}  // namespace

TEST(showAndHideObjects, SwapsTheListsWhileSomethingIsInsideAndTheFirstLeaverRestores) {
    Volume v;
    Entity& wall = v.w.entity("Wall");
    Entity& sign = v.w.entity("Sign");
    sign.setActive(false);
    auto& swap = v.zone.entity().addComponent<showAndHideObjects>();
    swap.enterToHide = {wall};
    swap.enterToShow = {sign};

    v.moveAndStep(v.first, {0, 0, 0});
    EXPECT_FALSE(wall.activeSelf());
    EXPECT_TRUE(sign.activeSelf());
    v.moveAndStep(v.second, {1, 0, 0});
    // The first one out already restores both lists, though the other is still inside.
    v.moveAndStep(v.first, {20, 0, 0});
    EXPECT_TRUE(wall.activeSelf());
    EXPECT_FALSE(sign.activeSelf());
    v.w.step(5);
    EXPECT_TRUE(wall.activeSelf());
    // A body that vanishes inside counts as leaving.
    v.moveAndStep(v.first, {-1, 0, 0});
    EXPECT_FALSE(wall.activeSelf());
    v.first.entity().setActive(false);
    EXPECT_TRUE(wall.activeSelf());
}

TEST(onTirggerOpenCloth, StartIsTrueAfterAnEntryAndFalseAfterAnyExit) {
    Volume v;
    auto& animator = v.zone.entity().addComponent<Animator>();
    v.zone.entity().addComponent<onTirggerOpenCloth>();
    v.moveAndStep(v.first, {0, 0, 0});
    EXPECT_TRUE(animator.getBool("start"));
    v.moveAndStep(v.second, {1, 0, 0});
    v.moveAndStep(v.first, {20, 0, 0});
    EXPECT_FALSE(animator.getBool("start"));
    // Staying inside does not set it again; only a new entry does.
    v.w.step(3);
    EXPECT_FALSE(animator.getBool("start"));
    v.moveAndStep(v.first, {-1, 0, 0});
    EXPECT_TRUE(animator.getBool("start"));
}

TEST(extraAnimation, HidesItsObjectsForAsLongAsItIsActive) {
    World w;
    Entity& a = w.entity("A");
    Entity& b = w.entity("B");
    Entity& host = w.entity("Host");
    host.setActive(false);
    auto& extra = host.addComponent<extraAnimation>();
    extra.objectsToHide = {a, b};
    EXPECT_TRUE(a.activeSelf());
    host.setActive(true);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    host.setActive(false);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    // Destroying it while active brings them back too; a destroyed entry is skipped.
    host.setActive(true);
    w.engine().destroy(b);
    w.engine().destroy(host);
    w.step();
    EXPECT_TRUE(a.activeSelf());
}
