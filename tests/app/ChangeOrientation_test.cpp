/*
 * Checks at which moment ChangeOrientation applies its flags to the screen and which picture
 * results. addChanger puts the component on an inactive entity, and activating that entity creates
 * it, so a test can prepare the screen in between. The tests set the device direction by hand and
 * read back the autorotate switches, the requested orientation and the shown one. Each table row
 * gets a fresh world, so no row inherits the screen of the row before.
 */
#include <gtest/gtest.h>

#include <array>

#include "app/ChangeOrientation.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;
using Allowed = ChangeOrientation::AllowedOrientations;
using Moment = ChangeOrientation::Moment;

namespace {

// Adds the component to an inactive entity so its fields are set before it is created.
ChangeOrientation& addChanger(Entity& holder, Moment moment, Allowed flags) {
    holder.setActive(false);
    auto& changer = holder.addComponent<ChangeOrientation>();
    changer.changeMoment = moment;
    changer.orientationFlags = flags;
    return changer;
}

TEST(ChangeOrientation, AllowsTheFlaggedDirectionsAndTurnsIntoASingleOne) {
    struct Case {
        int flags;
        DeviceOrientation device;
        ScreenOrientation shown;  // the picture afterwards; it starts as LandscapeRight
    };
    const Case cases[] = {
        // Both allowed: nothing forced, the picture follows the device where it can.
        {3, DeviceOrientation::FaceUp, ScreenOrientation::LandscapeRight},
        {3, DeviceOrientation::Portrait, ScreenOrientation::Portrait},
        // Landscape only: turned to landscape left unless held landscape right.
        {2, DeviceOrientation::LandscapeRight, ScreenOrientation::LandscapeRight},
        {2, DeviceOrientation::Portrait, ScreenOrientation::LandscapeLeft},
        {2, DeviceOrientation::FaceUp, ScreenOrientation::LandscapeLeft},
        // Portrait only: turned to portrait unless held upside down.
        {1, DeviceOrientation::PortraitUpsideDown, ScreenOrientation::PortraitUpsideDown},
        {1, DeviceOrientation::LandscapeLeft, ScreenOrientation::Portrait},
        {1, DeviceOrientation::FaceUp, ScreenOrientation::Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags << ", device " << static_cast<int>(c.device));
        World world;
        Screen& screen = world.input().screen();
        screen.currentOrientation = ScreenOrientation::LandscapeRight;
        screen.deviceOrientation = c.device;
        Entity& holder = world.entity("Orientation");
        addChanger(holder, Moment::Created, static_cast<Allowed>(c.flags));
        // No frame is stepped before the checks, so the picture has to be right as soon as the
        // activation returns.
        holder.setActive(true);

        // Bit 0 stands for portrait and bit 1 for landscape: 3 allows both, 2 landscape only, 1
        // portrait only.
        const bool portrait = c.flags & 1, landscape = c.flags & 2;
        EXPECT_EQ(screen.autorotateToPortrait, portrait);
        EXPECT_EQ(screen.autorotateToPortraitUpsideDown, portrait);
        EXPECT_EQ(screen.autorotateToLandscapeLeft, landscape);
        EXPECT_EQ(screen.autorotateToLandscapeRight, landscape);
        // The requested orientation stays on auto-rotation even where the picture was turned; the
        // turn shows in currentOrientation alone.
        EXPECT_EQ(screen.orientation, ScreenOrientation::AutoRotation);
        EXPECT_EQ(screen.currentOrientation, c.shown);
    }
}

TEST(ChangeOrientation, AppliesAtTheChosenMomentOfItsLife) {
    struct Case {
        Moment moment;
        // Applied after: create+enable, disable, enable again, destroy.
        std::array<bool, 4> applied;
    };
    const Case cases[] = {
        {Moment::Created, {true, false, false, false}},
        {Moment::Activated, {true, false, true, false}},
        // Destroying an active component disables it first.
        {Moment::Deactivated, {false, true, false, true}},
        {Moment::Destroyed, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.moment));
        World world;
        Screen& screen = world.input().screen();
        // Every application leaves landscape only on auto-rotation; a fixed
        // portrait with everything allowed marks "not applied since".
        auto reset = [&] {
            screen.orientation = ScreenOrientation::Portrait;
            screen.autorotateToPortrait = true;
        };
        auto applied = [&] { return screen.orientation == ScreenOrientation::AutoRotation && !screen.autorotateToPortrait; };

        Entity& holder = world.entity("Orientation");
        // The flags must leave out portrait: with it allowed, autorotateToPortrait would stay true
        // as reset leaves it, and applied could not become true.
        addChanger(holder, c.moment, Allowed::AutoLandscape);
        reset();
        holder.setActive(true);
        EXPECT_EQ(applied(), c.applied[0]) << "created";
        // Repeated before each step, so that one application is not counted again in the next. For
        // Activated, the true from creation must not carry over into the deactivation check.
        reset();
        holder.setActive(false);
        EXPECT_EQ(applied(), c.applied[1]) << "deactivated";
        reset();
        holder.setActive(true);
        EXPECT_EQ(applied(), c.applied[2]) << "activated again";
        reset();
        // The holder is active again here, so the Deactivated row sees one more disable, while
        // Created and Activated must stay quiet. The result is read after a stepped frame, not
        // straight after the call.
        world.engine().destroy(holder);
        world.step();
        EXPECT_EQ(applied(), c.applied[3]) << "destroyed";
    }
}

TEST(ChangeOrientation, AutoRotationFollowsTheDeviceOnlyIntoAllowedDirections) {
    World world;
    Screen& screen = world.input().screen();
    screen.deviceOrientation = DeviceOrientation::LandscapeLeft;
    Entity& holder = world.entity("Orientation");
    addChanger(holder, Moment::Created, Allowed::AutoLandscape);
    holder.setActive(true);

    // An allowed direction, which the picture takes up during the next stepped frame.
    screen.deviceOrientation = DeviceOrientation::LandscapeRight;
    world.step();
    EXPECT_EQ(screen.currentOrientation, ScreenOrientation::LandscapeRight);
    // Portrait is not among the allowed directions, so the picture keeps the last one it took,
    // LandscapeRight.
    screen.deviceOrientation = DeviceOrientation::Portrait;
    world.step();
    EXPECT_EQ(screen.currentOrientation, ScreenOrientation::LandscapeRight);
}

}  // namespace
