/*
 * Checks the player's progress value from two sides: raising it opens zones TWO to FOUR, and map
 * teleports compare it with their own requirement before they move anyone. Each test builds a
 * fresh AwardScene, attaches the components it needs and then calls start(), so they start
 * together with the scene. After that it drives the manager or a button and reads transforms,
 * active flags and the log. The last tests cover moves that leave the progress out of account and
 * a map button with no location.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FileSystem.h"
#include "platform/input/Input.h"
#include "platform/scene/JsonFields.h"
#include "progress/AwardFixture.h"
#include "progress/SaveFile.h"
#include "progress/mapToGroundTeleport.h"
#include "progress/playerTeleport.h"
#include "progress/teacherManager.h"
#include "support/ExpectNear.h"

using namespace sanctuary;
using sanctuary::test::AwardScene;
using sanctuary::test::expectNear;

namespace {

// Stand-ins for the player's walking and finger-look components, known to the
// zone manager only by their type names.
class oneFingerMovement : public Behaviour {
    // Renaming this class would hide it from the manager, and togglePlayerMovement would then
    // leave it enabled.
    SANCTUARY_COMPONENT(oneFingerMovement)
};
class PlayerMoveController : public Behaviour {
    SANCTUARY_COMPONENT(PlayerMoveController)
};

// Which of zones TWO, THREE and FOUR show as open: boundary gone, buttons shown,
// tweens enabled (and the map button, and the map buttons of THREE and FOUR).
std::vector<bool> openZones(const AwardScene& s) {
    // The boundary alone decides the returned value. The other parts are compared with it inside
    // the loop, so a zone that is only half open fails here even if the returned vector looks
    // right.
    std::vector<bool> open;
    for (size_t z = 0; z < 3; ++z) {
        bool isOpen = !s.boundaries[z]->activeSelf();
        EXPECT_EQ(s.zoneButtons[z]->activeSelf(), isOpen) << "zone " << z + 2;
        EXPECT_EQ(s.zoneTweens[z]->enabled(), isOpen) << "zone " << z + 2;
        if (z == 0) {
            EXPECT_EQ(s.mapButton->enabled(), isOpen);
        } else {
            // mapButtons holds entries for THREE and FOUR only, hence the shift: zone FOUR is z =
            // 2 and reads mapButtons[1].
            EXPECT_EQ(s.mapButtons[z - 1]->activeSelf(), isOpen) << "zone " << z + 2;
        }
        open.push_back(isOpen);
    }
    return open;
}

// Keeps log order and duplicates, so a zone that is opened twice yields two lines.
std::vector<std::string> unlockLines(AwardScene& s) {
    std::vector<std::string> lines;
    for (const std::string& t : s.world.log().texts())
        if (t.find("Unlocked!!!") != std::string::npos) lines.push_back(t);
    return lines;
}

}  // namespace

TEST(currentPlayerManager, RaisingTheProgressOpensTheZonesUpToItInOrder) {
    struct Case {
        std::vector<int> steps;
        std::vector<bool> expectedOpen;        // TWO, THREE, FOUR
        std::vector<std::string> unlockLines;  // of the whole run
    };
    // A progress p from 1 to 3 opens zones 2 to p + 1, lowest first: 2 logs zone2 and then zone3.
    // A value above the range is not clamped, so 4 opens nothing rather than everything.
    const Case cases[] = {
        {{1}, {true, false, false}, {"zone2Unlocked!!!"}},
        {{2}, {true, true, false}, {"zone2Unlocked!!!", "zone3Unlocked!!!"}},
        // The same progress again opens nothing more.
        {{2, 2}, {true, true, false}, {"zone2Unlocked!!!", "zone3Unlocked!!!"}},
        // From 1 to 3, zone TWO is opened again with the same settings.
        {{1, 3}, {true, true, true}, {"zone2Unlocked!!!", "zone2Unlocked!!!", "zone3Unlocked!!!", "zone4Unlocked!!!"}},
        // Back to 0 closes nothing; other values open nothing.
        {{2, 0}, {true, true, false}, {"zone2Unlocked!!!", "zone3Unlocked!!!"}},
        {{4}, {false, false, false}, {}},
        {{-1}, {false, false, false}, {}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (int p : c.steps) trace += std::to_string(p) + " ";
        SCOPED_TRACE("progress " + trace);
        // Opened zones never close again in these cases, so each case needs a scene of its own.
        AwardScene s;
        s.start();
        EXPECT_EQ(openZones(s), (std::vector<bool>{false, false, false}));
        for (int p : c.steps) s.players.updatePlayerStatus(p);
        EXPECT_EQ(openZones(s), c.expectedOpen);
        EXPECT_EQ(unlockLines(s), c.unlockLines);
        // The last value is stored even when it opens nothing: after {2, 0} the status is 0 while
        // zones TWO and THREE stay open.
        EXPECT_EQ(s.players.getPlayerStatus(), c.steps.back());
    }
}

TEST(currentPlayerManager, MapTeleportsAreGatedByTheProgress) {
    struct Case {
        int progress;
        int requirement;
        bool moves;
    };
    // The move is allowed when progress is at least the requirement: 2 against 2 passes, 1 against
    // 2 is refused.
    const Case cases[] = {{0, 0, true}, {1, 2, false}, {2, 2, true}, {3, 1, true}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("progress " + std::to_string(c.progress) + ", requirement " + std::to_string(c.requirement));
        AwardScene s;
        int mapClicks = 0;
        // A teleport that goes through also clicks the scene's map button once. A refused one must
        // not, so the clicks are counted.
        s.mapButton->onClick.addListener([&] { ++mapClicks; });
        Entity& place = s.world.entity("Altar");
        place.transform().setPosition({11.25f, 0, 3});
        place.transform().setEulerAngles({0, 90, 0});
        Entity& mapObject = s.world.entity("MapAltarButton");
        Button& button = mapObject.addComponent<Button>();
        auto& teleport = mapObject.addComponent<mapToGroundTeleport>();
        teleport.location = place;
        teleport.progressRequirement = c.requirement;
        s.start();
        s.players.updatePlayerStatus(c.progress);
        // Drops the lines written by the start and by the unlocking, so that front() below is the
        // first line of the click itself.
        s.world.log().clear();

        ASSERT_TRUE(button.click());
        EXPECT_EQ(s.world.log().texts().front(), "Listening");
        // This line is logged for refused teleports too, so only the position and rotation below
        // prove a move.
        EXPECT_TRUE(s.world.log().contains("teleporting"));
        // The text must match exactly, including the missing space before "and": progress 1 with
        // requirement 2 gives "req not met progress is 1and req is 2".
        std::string refusal = "req not met progress is " + std::to_string(c.progress) + "and req is " +
                              std::to_string(c.requirement);
        EXPECT_EQ(s.world.log().contains(refusal), !c.moves);
        EXPECT_EQ(mapClicks, c.moves ? 1 : 0);
        // The target's position goes to the player and its rotation to the camera. A refusal
        // leaves both at their starting values, x = 30 and a yaw of 270.
        expectNear(s.player->transform().position(), c.moves ? Vector3{11.25f, 0, 3} : Vector3{30, 0, 0});
        expectNear(s.camera->transform().eulerAngles(), c.moves ? Vector3{0, 90, 0} : Vector3{0, 270, 0});
    }
}

TEST(currentPlayerManager, TheTwoStepTeleportMovesSilentlyWhenAllowed) {
    AwardScene s;
    s.start();
    Entity& place = s.world.entity("Basin");
    place.transform().setPosition({5.6f, 0, 0});
    s.players.setTeleportLocation(&place);
    // With progress 0 this check fails, but the location set above is kept, so the same call
    // succeeds once the progress is 1.
    s.players.checkProgress(1);
    expectNear(s.player->transform().position(), {30, 0, 0});
    s.players.updatePlayerStatus(1);
    s.players.checkProgress(1);
    expectNear(s.player->transform().position(), {5.6f, 0, 0});
    EXPECT_FALSE(s.world.log().contains("teleporting"));
}

TEST(currentPlayerManager, ResetGamePutsThePlayerBackAndForgetsTheFoundDotsButKeepsZonesOpen) {
    AwardScene s;
    s.start();
    // Recorded when the manager was created.
    expectNear(s.startPoint->transform().position(), {30, 0, 0});
    s.players.updatePlayerStatus(1);
    s.right->dotSet.push_back("campOfTheTribes");
    s.player->transform().setPosition({10, 0, 2});
    s.camera->transform().setEulerAngles({10, 45, 0});

    s.players.resetGame();
    expectNear(s.player->transform().position(), {30, 0, 0});
    expectNear(s.camera->transform().eulerAngles(), {0, 270, 0});
    EXPECT_TRUE(s.right->dotSet.empty());
    // A missing save file is read as an empty object, so parsing still works and the dotList
    // comparison is what fails.
    Json saved = parseJson(FileSystem::readText(SaveFile(s.world.dataDir().string()).path()).value_or("{}"));
    EXPECT_EQ(saved["dotList"], Json::array());
    EXPECT_FALSE(s.boundaries[0]->activeSelf());
    EXPECT_EQ(s.players.getPlayerStatus(), 1);
}

TEST(currentPlayerManager, TogglePlayerMovementSwitchesTheGroundControls) {
    AwardScene s;
    auto& look = s.player->addComponent<oneFingerMovement>();
    auto& walk = s.player->addComponent<PlayerMoveController>();
    s.start();
    // One call flips the flag and both components together, and the second call must bring all
    // three back.
    s.players.togglePlayerMovement();
    EXPECT_FALSE(s.players.playerOnGround);
    EXPECT_FALSE(look.enabled());
    EXPECT_FALSE(walk.enabled());
    s.players.togglePlayerMovement();
    EXPECT_TRUE(s.players.playerOnGround);
    EXPECT_TRUE(look.enabled());
    EXPECT_TRUE(walk.enabled());
}

TEST(zoneAccess, PlayerTeleportAndTeacherPlacementMoveWithoutAGate) {
    AwardScene s;
    Entity& place = s.world.entity("Ark");
    place.transform().setPosition({-11.25f, 0, 0});
    place.transform().setEulerAngles({0, 180, 0});
    Entity& rig = s.world.entity("Rig");
    auto& teleport = rig.addComponent<playerTeleport>();
    auto& teacher = s.world.entity("Teacher").addComponent<teacherManager>();
    teacher.player = *s.player;
    teacher.playerCamera = *s.camera;
    s.start();
    EXPECT_EQ(s.world.input().screen().sleepTimeout, sleepTimeoutNeverSleep);

    // playerTeleport turns and moves the entity it sits on, while teacherManager splits the
    // target: position to the player, rotation to the camera.
    teleport.TeleportPlayer(&place);
    expectNear(rig.transform().position(), {-11.25f, 0, 0});
    expectNear(rig.transform().eulerAngles(), {0, 180, 0});
    teacher.movePlayer(&place);
    expectNear(s.player->transform().position(), {-11.25f, 0, 0});
    expectNear(s.camera->transform().eulerAngles(), {0, 180, 0});
    // The progress is still 0, so neither move needed it or raised it.
    EXPECT_EQ(s.players.getPlayerStatus(), 0);
}

TEST(zoneAccess, AMapButtonWithoutALocationGetsNoClickAction) {
    AwardScene s;
    Entity& mapObject = s.world.entity("MapButtonNowhere");
    Button& button = mapObject.addComponent<Button>();
    mapObject.addComponent<mapToGroundTeleport>();
    // Counted before start(), so a click action added while the scene starts would show up as a
    // difference.
    size_t before = button.onClick.listenerCount();
    s.start();
    EXPECT_EQ(button.onClick.listenerCount(), before);
    button.click();
    EXPECT_FALSE(s.world.log().contains("teleporting"));
}
