#include <gtest/gtest.h>

#include <string>

#include "platform/core/FileSystem.h"
#include "platform/scene/JsonFields.h"
#include "progress/AwardFixture.h"
#include "progress/SaveFile.h"

using namespace sanctuary;
using sanctuary::test::AwardScene;

namespace {

using Flags = AwardScene::Flags;

Json savedRecord(const AwardScene& s) {
    SaveFile file(s.world.dataDir().string());
    return parseJson(FileSystem::readText(file.path()).value_or("{}"));
}

}  // namespace

// One check of one zone, from a record set up by hand: which award it gives.
TEST(BadgeManager, StatusCheckGivesTheFirstAwardOfThePriorityTableThatHoldsAndIsNotHeld) {
    struct Case {
        const char* what;
        int zone;
        int dots;
        int count;
        Flags held;
        const char* expectedTitle;  // "" when no award is given
        Flags expected;
    };
    const Flags none{};
    const Case cases[] = {
        {"5 names: first badge", 0, 40, 5, none, "Badge Earned!", {true, false, false, false, false, false}},
        {"15 names: second badge", 1, 100, 15, none, "Badge Earned!", {false, true, false, false, false, false}},
        {"25 of 100: third badge", 2, 100, 25, none, "Badge Earned!", {false, false, true, false, false, false}},
        {"25 of 50: the bronze comes first", 0, 50, 25, none, "Bronze Trophy Earned!", {false, false, false, true, false, false}},
        {"25 of 50, bronze held: now the third badge", 0, 50, 25, {false, false, false, true, false, false},
         "Badge Earned!", {false, false, true, true, false, false}},
        {"26 names: past 25 the third badge never comes", 0, 100, 26, none, "", none},
        {"5 of 10: bronze before the first badge", 1, 10, 5, none, "Bronze Trophy Earned!", {false, false, false, true, false, false}},
        {"bronze held at 5 of 10: the first badge follows", 1, 10, 5, {false, false, false, true, false, false},
         "Badge Earned!", {true, false, false, true, false, false}},
        {"60 names: silver", 0, 200, 60, {true, true, true, false, false, false}, "Silver Trophy Earned!",
         {true, true, true, false, true, false}},
        {"all dots: gold before bronze", 0, 40, 40, none, "Gold Trophy Earned!", {false, false, false, false, false, true}},
        {"share is exact: 39 of 40 is no gold", 0, 40, 39, {true, true, true, true, false, false}, "", {true, true, true, true, false, false}},
        {"a zone without dots: badges only", 2, 0, 5, none, "Badge Earned!", {true, false, false, false, false, false}},
        {"a zone without dots and no names: nothing", 0, 0, 0, none, "", none},
        {"a zone without dots: no share trophy at 1 name", 3, 0, 1, none, "", none},
        {"all awards held: nothing", 0, 40, 40, {true, true, true, true, true, true}, "", {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> dots{40, 20, 10, 8};
        dots[static_cast<size_t>(c.zone)] = c.dots;
        AwardScene s(dots);
        s.start();
        s.title->text = "";
        s.count(c.zone) = c.count;
        Flags h = c.held;
        PlayerData& d = s.record;
        bool* flags[4][6] = {
            {&d.oneStarZone1, &d.twoStarZone1, &d.threeStarZone1, &d.fiftyPercZone1, &d.silverZone1, &d.oneHundredPercZone1},
            {&d.oneStarZone2, &d.twoStarZone2, &d.threeStarZone2, &d.fiftyPercZone2, &d.silverZone2, &d.oneHundredPercZone2},
            {&d.oneStarZone3, &d.twoStarZone3, &d.threeStarZone3, &d.fiftyPercZone3, &d.silverZone3, &d.oneHundredPercZone3},
            {&d.oneStarZone4, &d.twoStarZone4, &d.threeStarZone4, &d.fiftyPercZone4, &d.silverZone4, &d.oneHundredPercZone4}};
        bool heldValues[6] = {h.firstBadge, h.secondBadge, h.thirdBadge, h.bronze, h.silver, h.gold};
        for (int i = 0; i < 6; ++i) *flags[c.zone][i] = heldValues[i];

        s.badges.checkStatus(c.zone);
        EXPECT_EQ(s.flags(c.zone), c.expected);
        EXPECT_EQ(s.title->text, c.expectedTitle);
        EXPECT_EQ(s.panel->activeSelf(), std::string(c.expectedTitle) != "");
    }
}

TEST(BadgeManager, BronzeOpensTheNextZoneAndAddsItsDotsButZoneFoursOpensNothing) {
    struct Case {
        int zone;
        int expectedLevel;
        int expectedTotal;  // zone ONE's 40 dots plus the next zone's
        int expectedProgress;
    };
    // Dots per zone: 40, 20, 10, 8.
    const Case cases[] = {{0, 1, 40 + 20, 1}, {1, 2, 40 + 10, 2}, {2, 3, 40 + 8, 3}, {3, 0, 40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("bronze of zone index " + std::to_string(c.zone));
        AwardScene s;
        s.start();
        const int dots[] = {40, 20, 10, 8};
        s.count(c.zone) = dots[c.zone] / 2;
        s.badges.checkStatus(c.zone);
        EXPECT_TRUE(s.flags(c.zone).bronze);
        EXPECT_EQ(s.title->text, "Bronze Trophy Earned!");
        EXPECT_EQ(s.record.zoneLevel, c.expectedLevel);
        EXPECT_EQ(s.record.totalScore, c.expectedTotal);
        EXPECT_EQ(s.players.getPlayerStatus(), c.expectedProgress);
        EXPECT_EQ(s.world.log().contains("zone 2 unlocked should have updated player status"), c.zone <= 2);
    }
}

TEST(BadgeManager, RenewRecordsEachNameOnceAndAlwaysChecksAndSaves) {
    AwardScene s;
    s.start();
    s.badges.renew("altar", 1);
    s.badges.renew("basin", 1);
    s.badges.renew("altar", 1);
    EXPECT_EQ(s.record.currentZone2Score, 2);
    EXPECT_EQ(s.world.log().count("updateBadgeStatus zone 1"), 3);
    Json saved = savedRecord(s);
    EXPECT_EQ(saved["currentZone2Score"], 2);
    EXPECT_EQ(saved["zone2List"], Json::parse(R"(["altar","basin"])"));

    // Nothing is recorded for an empty name or a zone outside 0..3, but the check
    // and the save still run.
    s.world.log().clear();
    s.badges.renew("", 0);
    s.badges.renew("gate", 4);
    s.badges.renew("gate", -1);
    EXPECT_EQ(s.record.currentZone1Score + s.record.currentZone2Score + s.record.currentZone3Score +
                  s.record.currentZone4Score,
              2);
    EXPECT_EQ(s.world.log().count("checking status"), 3);
    EXPECT_TRUE(s.world.log().contains("checking status with case -1"));
}

TEST(BadgeManager, KeyDRecordsTwentyNamesInTwentyTwoPressesWithBadgePanelsAtFiveAndFifteen) {
    AwardScene s({100, 20, 10, 8});
    s.start();
    std::vector<std::pair<int, std::string>> opened;  // count, description
    for (int press = 0; press < 22; ++press) {
        s.title->text = "";
        s.world.input().rawKey("D", true);
        s.world.step();
        s.world.input().rawKey("D", false);
        s.world.step();
        if (!s.title->text.empty()) opened.emplace_back(s.record.currentZone1Score, s.description->text);
    }
    EXPECT_EQ(s.record.currentZone1Score, 20);
    EXPECT_EQ(s.badges.badgesNameCounter, 21);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::make_pair(5, std::string("Outstanding! You found 5 info dots for Level 1")));
    EXPECT_EQ(opened[1], std::make_pair(15, std::string("Sweet! You found 15 info dots for Level 1")));
    EXPECT_EQ(s.score->text, "20/100");
}

TEST(BadgeManager, BoardShowsAnAwardAtTheZonesNextUpdateWithTheHighestPicture) {
    AwardScene s({10, 20, 10, 100});
    s.start();
    // Only zone ONE's lock is off at level 0; the count texts read 0 of the dots.
    EXPECT_FALSE(s.badgeIcons[0]->child(0).activeSelf());
    EXPECT_TRUE(s.badgeIcons[1]->child(0).activeSelf());
    EXPECT_FALSE(s.artifactIcons[0]->child(0).activeSelf());
    EXPECT_TRUE(s.artifactIcons[1]->child(0).activeSelf());
    EXPECT_EQ(s.countText(1).text, "0/20");

    // The 5th name gives the bronze (5 of 10): the board does not show it yet.
    s.recordNames(0, 5);
    EXPECT_TRUE(s.flags(0).bronze);
    EXPECT_EQ(s.countText(0).text, "5/10");
    EXPECT_FALSE(s.awardPicture(0).activeSelf());
    // Zone TWO has opened: its lock goes with the same check's board refresh.
    EXPECT_FALSE(s.badgeIcons[1]->child(0).activeSelf());

    // The next check (still 5 names) gives the first badge; the picture stays
    // hidden until the first badge is held when an update starts.
    s.badges.renew("dot0", 0);
    EXPECT_TRUE(s.flags(0).firstBadge);
    EXPECT_FALSE(s.awardPicture(0).activeSelf());
    EXPECT_EQ(s.pictureName(s.awardPicture(0).getComponent<Image>()), "board-bronze");
    s.badges.renew("dot5", 0);
    EXPECT_TRUE(s.awardPicture(0).activeSelf());
    EXPECT_EQ(s.countText(0).text, "6/10");
    EXPECT_EQ(s.pictureName(s.awardPicture(0).getComponent<Image>()), "board-bronze");

    // A zone that is still closed earns its awards but its icon is not updated.
    s.recordNames(3, 5, "holiest");
    EXPECT_TRUE(s.flags(3).firstBadge);
    EXPECT_EQ(s.title->text, "Badge Earned!");
    EXPECT_EQ(s.description->text, "Outstanding! You found 5 info dots for Level 4");
    EXPECT_EQ(s.countText(3).text, "0/100");
}

TEST(BadgeManager, CheckAtCount25GivesBronzeThenTheCollectRoutineGivesTheThirdBadgeAndClosesIt) {
    AwardScene s({50, 20, 10, 8});
    s.start();
    s.recordNames(0, 25);
    EXPECT_TRUE(s.flags(0).bronze);
    EXPECT_FALSE(s.flags(0).thirdBadge);
    EXPECT_EQ(s.title->text, "Bronze Trophy Earned!");
    EXPECT_EQ(s.label->text, "COLLECT");

    s.badges.collectButtonPressed();
    s.world.stepSeconds(0.8);
    // renew("", 0) still saw 25 names: the third badge opened its panel and the
    // routine closed it again at once.
    EXPECT_TRUE(s.flags(0).thirdBadge);
    EXPECT_EQ(s.title->text, "Badge Earned!");
    EXPECT_EQ(s.description->text, "Awesome! You found 25 info dots for Level 1");
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_EQ(s.record.currentZone1Score, 25);
    // The panel's tweens are closed with it, whatever the chained opening did.
    EXPECT_FALSE(s.backgroundTween->isOpen());
    EXPECT_FALSE(s.contentTween->isOpen());
    for (Entity* item : s.menuItems) EXPECT_TRUE(item->activeSelf());
}

TEST(BadgeManager, CollectingAnArtifactRecordsItOnceAndMarksItsIcon) {
    AwardScene s;
    s.start();
    s.badges.openAwardPanel("Jar of Manna", "Artifact", 0);
    EXPECT_TRUE(s.world.log().contains("openawedPanel: Jar of Manna"));
    s.badges.collectButtonPressed();
    s.world.stepSeconds(1.6);
    EXPECT_TRUE(s.badges.artifactSet.contains("Jar of Manna"));
    // Collected through renew: the artifact also counts as a name of its zone.
    EXPECT_EQ(s.record.currentZone1Score, 1);
    EXPECT_FALSE(s.panel->activeSelf());
    // Zone ONE's artifact icon: lock off, collected mark on; the others stay locked.
    Entity& jar = *s.artifactIcons[0];
    ASSERT_EQ(jar.name(), "Jar of Manna");
    EXPECT_FALSE(jar.child(0).activeSelf());
    EXPECT_TRUE(jar.child(1).activeSelf());
    EXPECT_TRUE(s.artifactIcons[1]->child(0).activeSelf());
    EXPECT_EQ(savedRecord(s)["artifactList"], Json::parse(R"(["Jar of Manna"])"));

    // The same artifact again: "owned", the panel closes and nothing is recorded.
    s.badges.openAwardPanel("Jar of Manna", "Artifact", 0);
    s.badges.collectButtonPressed();
    EXPECT_TRUE(s.world.log().contains("You have owned Jar of Manna."));
    EXPECT_FALSE(s.panel->activeSelf());
    s.world.stepSeconds(1.6);
    EXPECT_EQ(s.record.currentZone1Score, 1);
}

TEST(BadgeManager, ResetClearsTheRecordButKeepsTheDotCountsAndSavesIt) {
    AwardScene s({10, 20, 10, 8});
    s.start();
    s.recordNames(0, 5);           // bronze: zone TWO opens
    s.badges.renew("dot0", 0);     // first badge
    s.badges.renew("dot5", 0);     // the board shows it
    s.badges.artifactSet.add("Rod of Aaron");
    s.recordNames(1, 3, "court");
    ASSERT_EQ(s.record.zoneLevel, 1);
    ASSERT_TRUE(s.awardPicture(0).activeSelf());

    s.world.log().clear();
    s.world.input().rawKey("R", true);
    s.world.step();
    // Held: a reset and a save every frame.
    s.world.step();
    EXPECT_EQ(s.world.log().count("checking status with case -1"), 2);
    s.world.input().rawKey("R", false);
    s.world.step();

    Json saved = savedRecord(s);
    for (const char* list : {"artifactList", "zone1List", "zone2List", "zone3List", "zone4List"})
        EXPECT_EQ(saved[list], Json::array()) << list;
    EXPECT_EQ(saved["zoneLevel"], 0);
    EXPECT_EQ(saved["totalScore"], 10);
    EXPECT_EQ(saved["zone1DotsNum"], 10);
    EXPECT_EQ(saved["zone2DotsNum"], 20);
    EXPECT_EQ(saved["currentZone1Score"], 0);
    EXPECT_EQ(saved["fiftyPercZone1"], false);
    EXPECT_EQ(saved["oneStarZone1"], false);
    EXPECT_FALSE(s.awardPicture(0).activeSelf());
    // The zone progress goes back to 0, but the opened zone stays open.
    EXPECT_EQ(s.players.getPlayerStatus(), 0);
    EXPECT_FALSE(s.boundaries[0]->activeSelf());
}

TEST(BadgeManager, StartTakesTheDotCountsThenTheSaveFileAndRunsTheFullCheck) {
    std::string saved;
    {
        AwardScene s({10, 20, 10, 8});
        s.start();
        s.recordNames(0, 5);        // bronze: zone TWO opens
        s.badges.renew("dot0", 0);  // first badge
        s.recordNames(1, 2, "court");
        saved = FileSystem::readText(SaveFile(s.world.dataDir().string()).path()).value_or("");
    }
    // The next run, with a scene that has grown two dots in zone ONE.
    AwardScene s({12, 20, 10, 8});
    SaveFile file(s.world.dataDir().string());
    std::filesystem::create_directories(file.folder());
    ASSERT_TRUE(FileSystem::writeText(file.path(), saved));
    s.start();
    // The saved dot count replaces the scene's, and the sets are back.
    EXPECT_EQ(s.record.zone1DotsNum, 10);
    EXPECT_EQ(s.record.currentZone1Score, 5);
    EXPECT_TRUE(s.badges.zone1Set.contains("dot4"));
    EXPECT_TRUE(s.badges.zone2Set.contains("court1"));
    // The board: zone ONE with its bronze picture, zone TWO unlocked with its count.
    EXPECT_EQ(s.countText(0).text, "5/10");
    EXPECT_TRUE(s.awardPicture(0).activeSelf());
    EXPECT_EQ(s.pictureName(s.awardPicture(0).getComponent<Image>()), "board-bronze");
    EXPECT_FALSE(s.badgeIcons[1]->child(0).activeSelf());
    EXPECT_EQ(s.countText(1).text, "2/20");
    // The zones the saved record had opened are open again.
    EXPECT_EQ(s.players.getPlayerStatus(), 1);
    EXPECT_FALSE(s.boundaries[0]->activeSelf());
    EXPECT_TRUE(s.boundaries[1]->activeSelf());
    EXPECT_TRUE(s.mapButton->enabled());
}

TEST(BadgeManager, MoreThanFortyNamesInZoneOneOpenZoneThreeAtTheNextFullCheckOnly) {
    for (int names : {40, 41}) {
        SCOPED_TRACE(std::to_string(names) + " names");
        AwardScene s({100, 20, 10, 8});
        s.start();
        s.recordNames(0, names);
        // Checks of zone 0 alone never ask the companion.
        EXPECT_EQ(s.players.getPlayerStatus(), 0);
        s.badges.checkStatus(-1);
        EXPECT_TRUE(s.world.log().contains(
            "checking status in badgeManager Fixer and info dots found count is " + std::to_string(names)));
        EXPECT_EQ(s.players.getPlayerStatus(), names > 40 ? 2 : 0);
        EXPECT_EQ(s.boundaries[1]->activeSelf(), names <= 40);
        EXPECT_EQ(s.record.zoneLevel, 0);
    }
}

TEST(BadgeManager, ABrokenSaveFileEndsTheStartStepAndIsReported) {
    AwardScene s;
    SaveFile file(s.world.dataDir().string());
    std::filesystem::create_directories(file.folder());
    FileSystem::writeText(file.path(), "{not json");
    s.start();
    EXPECT_GE(s.world.log().count(LogLevel::Error), 1);
    EXPECT_FALSE(s.world.log().contains("checking status"));
    // The app goes on: the next recording works and saves a fresh file.
    s.badges.renew("gate", 0);
    EXPECT_EQ(savedRecord(s)["zone1List"], Json::parse(R"(["gate"])"));
}
