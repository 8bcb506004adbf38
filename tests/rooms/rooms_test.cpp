/*
 * Exercises rooms that switch their contents on while someone is inside and off afterwards.
 * Trigger callbacks on a room lead to its ToggleRoom event; the room answers by forcing a level of
 * its LOD group, and members whose anchor lies in the room answer by switching their objects in
 * batches. Site builds the world, rooms, doors and members, and a room has to exist before a
 * member that should find it. Work that waits for doors, batches or lighting moves on only when a
 * test steps the world, so the number of steps is part of what is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/GlobalIllumination.h"
#include "platform/render/LODGroup.h"
#include "platform/render/OcclusionPortal.h"
#include "platform/render/Renderer.h"
#include "rooms/DisableWithRoom.h"
#include "rooms/DisablingRoom.h"
#include "rooms/ExtensionMethods.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// A world whose lighting converges `convergeAfter` frames into the run (the test
// scene counts as the lighting scene), with helpers to build rooms and members.
struct Site {
    World world;
    // The default of 1000 frames keeps convergence out of the short tests, where its extra
    // switch-off would disturb the expected events. The settings are written here, before any room
    // is built.
    explicit Site(int convergeAfter = 1000) {
        world.engine().settings().set("lightingSceneName", "Test");
        world.engine().settings().set("lightingConvergenceFrames", std::to_string(convergeAfter));
    }

    // A room of 10 x 4 x 10 around `at`, its LOD group holding `levels` levels (the
    // first with one renderer of its own), with the given doors.
    DisablingRoom& room(const std::string& name, Vector3 at, int levels = 1,
                        std::vector<OcclusionPortal*> doorList = {}) {
        Entity& e = world.entity(name);
        // Kept inactive while it is put together, because the room does its creation work on
        // activation and needs the collider, the levels and the doors by then. The doors are
        // filled in only after addComponent.
        e.setActive(false);
        e.transform().setPosition(at);
        auto& volume = e.addComponent<BoxCollider>();
        volume.setTrigger(true);
        volume.setSize({10, 4, 10});
        auto& own = world.entity(name + "Walls", &e).addComponent<Renderer>();
        // Only the first level gets a renderer, and levels must be at least 1 because lods[0] is
        // written without a check.
        std::vector<LOD> lods(static_cast<size_t>(levels));
        lods[0].renderers.push_back(Ref<Renderer>(&own));
        e.addComponent<LODGroup>().setLODs(lods);
        auto& r = e.addComponent<DisablingRoom>();
        for (auto* d : doorList) r.doors.push_back(Ref<OcclusionPortal>(d));
        e.setActive(true);
        return r;
    }
    // Without a collider the door has only its open state and adds no volume to the room.
    OcclusionPortal& door(const std::string& name, Vector3 at, bool withCollider, bool open) {
        Entity& e = world.entity(name);
        e.transform().setPosition(at);
        if (withCollider) e.addComponent<BoxCollider>().setSize({2, 3, 0.5f});
        auto& p = e.addComponent<OcclusionPortal>();
        p.setOpen(open);
        return p;
    }
    // A member at `anchor` with `count` objects (each with a sleeping-capable body
    // when `bodies`), `active` of them active at first.
    DisableWithRoom& member(const std::string& name, Vector3 anchorAt, int count, int active = 0, bool bodies = false,
                            DisableWithRoom::DisableType type = DisableWithRoom::DisableType::ThroughParent) {
        Entity& e = world.entity(name);
        // Inactive for the same reason as a room: the type, the anchor and the object lists must
        // be set before activation, when the member looks for its room.
        e.setActive(false);
        auto& m = e.addComponent<DisableWithRoom>();
        m.toggleChildren = type;
        m.anchor.position = anchorAt;
        for (int i = 0; i < count; ++i) {
            Entity& child = world.entity(name + "Object" + std::to_string(i), &e);
            child.transform().setPosition(anchorAt + Vector3{0, 50, 0});  // away from the room's volume
            child.setActive(i < active);
            m.childEntities.push_back(Ref<Entity>(&child));
            if (bodies) {
                auto& body = child.addComponent<Rigidbody>();
                body.setUseGravity(false);
                m.childRigidBodies.push_back(Ref<Rigidbody>(&body));
            }
        }
        e.setActive(true);
        return m;
    }
    // Counts each object's own flag, so the state of its parents makes no difference.
    static int activeCount(const DisableWithRoom& m) {
        int n = 0;
        for (auto& c : m.childEntities) n += c.get()->activeSelf() ? 1 : 0;
        return n;
    }
};

// Keeps the raised values in order, so a test can check both how often and in which direction a
// room switched. The subscription captures this, so a recorder must stay at its address while its
// room can still raise the event.
struct Recorder {
    std::vector<bool> raised;
    void listen(DisablingRoom& room) {
        room.ToggleRoom.subscribe([this](bool v) { raised.push_back(v); });
    }
};

// Placed 100 units up, outside the rooms, so physics adds no callbacks of its own to those the
// tests call by hand.
Collider& visitor(World& world) {
    Entity& e = world.entity("Visitor");
    e.transform().setPosition({0, 100, 0});
    return e.addComponent<SphereCollider>();
}

}  // namespace

TEST(DisablingRoom, LevelsAtCreationAndForcedLevels) {
    Site site;
    DisablingRoom& one = site.room("One", {0, 0, 0}, 1);
    DisablingRoom& three = site.room("Three", {40, 0, 0}, 3);
    // A group with a single level gets an empty second one, so there is a level to force that
    // shows nothing. A group that already has three levels is left as it is.
    ASSERT_EQ(one.lodGroup.get()->lodCount(), 2);
    const LOD& empty = one.lodGroup.get()->getLODs()[1];
    EXPECT_TRUE(empty.renderers.empty());
    EXPECT_EQ(empty.screenRelativeTransitionHeight, 0);
    EXPECT_EQ(three.lodGroup.get()->lodCount(), 3);

    Renderer* walls = one.lodGroup.get()->getLODs()[0].renderers[0].get();
    one.OnRoomToggle(false);
    EXPECT_EQ(one.lodGroup.get()->currentLevel(), 1);
    EXPECT_FALSE(walls->isVisible());
    one.OnRoomToggle(true);
    EXPECT_EQ(one.lodGroup.get()->currentLevel(), 0);
    EXPECT_TRUE(walls->isVisible());
    // Off means level 1, not the last level: with levels 0 to 2 the forced one is still 1.
    three.OnRoomToggle(false);
    EXPECT_EQ(three.lodGroup.get()->forcedLevel(), 1);
}

// The callbacks are called directly and no frame is stepped, so each event has to be raised inside
// the call itself.
TEST(DisablingRoom, StateTableWithoutDoors) {
    Site site;
    DisablingRoom& room = site.room("Room", {0, 0, 0});
    Recorder rec;
    rec.listen(room);
    Collider& a = visitor(site.world);

    room.onTriggerStay(a);
    room.onTriggerStay(a);  // already on: nothing
    EXPECT_TRUE(room.sentinel);
    room.onTriggerExit(a);  // no doors: off inside the exit callback
    EXPECT_EQ(rec.raised, (std::vector<bool>{true, false}));
    room.onTriggerExit(a);  // not occupied: nothing
    room.onTriggerStay(a);  // a remaining collider's stay switches it on again
    EXPECT_EQ(rec.raised, (std::vector<bool>{true, false, true}));
}

TEST(DisablingRoom, LeftRoomWaitsForAllDoorsUnlessEnteredAgain) {
    Site site;
    OcclusionPortal& front = site.door("Front", {5, 0, 0}, true, true);
    OcclusionPortal& back = site.door("Back", {-5, 0, 0}, false, false);
    DisablingRoom& room = site.room("Room", {0, 0, 0}, 1, {&front, &back});
    Recorder rec;
    rec.listen(room);
    Collider& a = visitor(site.world);

    room.onTriggerStay(a);
    // Leaving with the front door open only starts a wait. Three frames later the room must still
    // be on, with no second event.
    room.onTriggerExit(a);
    site.world.step(3);
    EXPECT_EQ(rec.raised, (std::vector<bool>{true}));  // a door is open: still on
    room.onTriggerStay(a);  // back inside before the doors closed
    room.onTriggerExit(a);
    room.onTriggerStay(a);
    // Now both doors are closed, which would end the wait with a switch-off, but the visitor is
    // back inside.
    front.setOpen(false);
    site.world.step(2);
    // Each entry while leaving switches on again; the pending waits find it occupied.
    EXPECT_EQ(rec.raised, (std::vector<bool>{true, true, true}));

    // Nobody is inside and both doors are closed, so the room is off by the next frame at the
    // latest.
    room.onTriggerExit(a);
    site.world.step();
    EXPECT_EQ(rec.raised, (std::vector<bool>{true, true, true, false}));
}

TEST(DisablingRoom, DoorCollidersBecomeTriggerVolumesOfTheRoom) {
    Site site;
    OcclusionPortal& front = site.door("Front", {5, 1, 2}, true, false);
    OcclusionPortal& plain = site.door("Plain", {-5, 0, 0}, false, true);
    DisablingRoom& room = site.room("Room", {1, 0, 0}, 1, {&front, &plain});
    auto boxes = room.entity().getComponents<BoxCollider>();
    ASSERT_EQ(boxes.size(), 2u);  // the room's own volume and the front door's
    EXPECT_TRUE(boxes[1]->isTrigger());
    // The door's position is converted to the room's local space: (5, 1, 2) minus the room's (1,
    // 0, 0) gives (4, 1, 2). A copied world position would be wrong for a room away from the
    // origin.
    EXPECT_EQ(boxes[1]->center(), (Vector3{4, 1, 2}));
    EXPECT_EQ(boxes[1]->size(), (Vector3{2, 3, 0.5f}));
    EXPECT_FALSE(room.AreDoorsClosed());  // the plain door still counts
}

TEST(DisablingRoom, RealVisitorSwitchesItOnAndOffAndConvergenceSwitchesOffOnce) {
    Site site(5);
    DisablingRoom& room = site.room("Room", {0, 0, 0});
    Recorder rec;
    rec.listen(room);
    Entity& player = site.world.entity("Player");
    player.transform().setPosition({0, 0, 0});  // inside when the lighting converges
    player.addComponent<SphereCollider>().setRadius(0.4f);
    auto& body = player.addComponent<Rigidbody>();
    // A kinematic body is not pulled down by gravity, so the player leaves the room only through
    // movePosition.
    body.setKinematic(true);

    site.world.step(2);
    EXPECT_EQ(rec.raised, (std::vector<bool>{true}));
    // These frames pass the convergence count of 5, which raises false once. The player is still
    // inside, but the room already counts as occupied, so staying there does not switch it on
    // again.
    site.world.step(5);
    EXPECT_EQ(rec.raised, (std::vector<bool>{true, false}));  // off although occupied
    EXPECT_EQ(room.lodGroup.get()->currentLevel(), 1);

    // Leaving raises false a second time although the room is already off, since it was still
    // marked as occupied. Only that exit lets the return raise true, which gives the last two
    // events.
    body.movePosition({30, 0, 0});
    site.world.step(3);
    body.movePosition({0, 0, 0});
    site.world.step(3);
    EXPECT_EQ(rec.raised, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(room.lodGroup.get()->currentLevel(), 0);
}

TEST(DisableWithRoom, SwitchesSpreadOverFramesThenWakes) {
    Site site;
    site.room("Room", {0, 0, 0});
    DisableWithRoom& m = site.member("Shelf", {0, 0, 0}, 120, 0, true);
    ASSERT_NE(m.room.get(), nullptr);
    std::vector<int> perFrame;
    // The first batch runs inside the call and each later one in a frame of its own, at most 50
    // objects each: 120 objects take 50, 50 and 20. The fourth count shows that nothing follows.
    m.OnToggleRoom(true);
    perFrame.push_back(Site::activeCount(m));
    for (int i = 0; i < 3; ++i) {
        site.world.step();
        perFrame.push_back(Site::activeCount(m));
    }
    EXPECT_EQ(perFrame, (std::vector<int>{50, 100, 120, 120}));
    int awake = 0;
    for (auto& b : m.childRigidBodies) awake += b.get()->isSleeping() ? 0 : 1;
    EXPECT_EQ(awake, 120);
}

TEST(DisableWithRoom, OnlyObjectsThatDifferCountAndANewSwitchStartsOver) {
    Site site;
    site.room("Room", {0, 0, 0});
    DisableWithRoom& m = site.member("Shelf", {0, 0, 0}, 120, 60);
    // The 60 objects already active use up none of the batch, so 50 of the other 60 go on at once
    // (60 + 50 = 110) and the last 10 in the next frame.
    m.OnToggleRoom(true);
    EXPECT_EQ(Site::activeCount(m), 110);
    site.world.step();
    EXPECT_EQ(Site::activeCount(m), 120);

    DisableWithRoom& n = site.member("Cupboard", {0, 0, 0}, 120);
    n.OnToggleRoom(true);  // 50 on, then abandoned
    // Only the 50 objects just switched on differ from the new target, so one batch turns them all
    // off. The 70 still waiting from the first switch must not come on in the frames after.
    n.OnToggleRoom(false);
    EXPECT_EQ(Site::activeCount(n), 0);
    site.world.step(3);
    EXPECT_EQ(Site::activeCount(n), 0);
}

TEST(DisableWithRoom, TypesAndTheirCreatedWork) {
    Site site;
    DisablingRoom& room = site.room("Room", {0, 0, 0});
    DisableWithRoom& fixed = site.member("Lamp", {1, 0, 0}, 3, 0, false, DisableWithRoom::DisableType::RenderersOnly);
    // With RenderersOnly the member leaves its objects alone, so all three stay inactive.
    fixed.OnToggleRoom(true);
    EXPECT_EQ(Site::activeCount(fixed), 0);

    Entity& statue = site.world.entity("Statue");
    auto& statueRenderer = statue.addComponent<Renderer>();
    Entity& holder = site.world.entity("Holder");
    holder.setActive(false);
    auto& byFlags = holder.addComponent<DisableWithRoom>();
    // On activation this type hands its renderers to the first level of the room's LOD group. The
    // statue then hides with the walls, although it is a child of neither the room nor the holder.
    byFlags.toggleChildren = DisableWithRoom::DisableType::BasedOnStaticFlags;
    byFlags.childRenderers.push_back(Ref<Renderer>(&statueRenderer));
    holder.setActive(true);
    const auto& level0 = room.lodGroup.get()->getLODs()[0].renderers;
    ASSERT_EQ(level0.size(), 2u);
    EXPECT_EQ(level0[1].get(), &statueRenderer);
    room.OnRoomToggle(false);
    EXPECT_FALSE(statueRenderer.isVisible());

    DisableWithRoom& keeper = site.member("Keeper", {0, 0, 0}, 2);
    keeper.dontDisable = true;
    Ref<DisableWithRoom> keeperRef(&keeper);
    // The list is copied because the member is gone by the time the objects are checked.
    std::vector<Ref<Entity>> kept = keeper.childEntities;
    // Switching on makes a dontDisable member turn on its objects and then remove itself, so the
    // later false has no one left to turn them off.
    room.ToggleRoom.raise(true);
    site.world.step();
    EXPECT_EQ(keeperRef.get(), nullptr);
    room.ToggleRoom.raise(false);
    site.world.step();
    for (auto& object : kept) EXPECT_TRUE(object.get()->activeSelf());
}

TEST(DisableWithRoom, FindRoomTakesTheFirstReportedAndWarnsWithoutOne) {
    Site site;
    DisablingRoom& first = site.room("First", {0, 0, 0});
    site.room("Second", {4, 0, 0});
    // The rooms overlap: First spans x from -5 to 5 and Second from -1 to 9, so an anchor at x = 2
    // lies in both.
    DisableWithRoom& shared = site.member("Shared", {2, 0, 0}, 1);
    EXPECT_EQ(shared.room.get(), &first);

    // Held through a Ref because the member is destroyed by the next frame, after which the Ref
    // reads as null.
    Ref<DisableWithRoom> lost(&site.member("Lost", {100, 0, 100}, 1));
    EXPECT_TRUE(site.world.log().containsFragment("Lost's anchor is not in a room."));
    site.world.step();
    EXPECT_EQ(lost.get(), nullptr);
}

TEST(ExtensionMethods, MasksAndNormalizing) {
    // The second argument is a layer number, not a mask: 0b1010 has bits 1 and 3 set, so layer 1
    // is contained and layer 2 is not.
    EXPECT_TRUE(ExtensionMethods::Contains(0b1010, 1));
    EXPECT_FALSE(ExtensionMethods::Contains(0b1010, 2));
    // The length is 2, so each part is divided by 2 and w becomes 1.
    Quaternion q = ExtensionMethods::GetNormalized({0, 0, 0, 2});
    EXPECT_EQ(q, (Quaternion{0, 0, 0, 1}));

    World world;
    auto& layers = world.engine().physics().layers();
    layers.ignoreCollision(8, 3);
    Entity& e = world.entity("Dot");
    e.setLayer(8);
    // The mask holds the layers that the entity's own layer, 8, collides with. Ignoring the pair 8
    // and 3 clears bit 3, while bit 8 stays set because the layer still collides with itself.
    uint32_t mask = ExtensionMethods::GetCollisionLayerMask(e, layers);
    EXPECT_FALSE(ExtensionMethods::Contains(mask, 3));
    EXPECT_TRUE(ExtensionMethods::Contains(mask, 8));
}
