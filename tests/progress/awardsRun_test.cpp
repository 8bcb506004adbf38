// The shipped app run headless from scripts, as a user would play it: names
// recorded with the desktop key D, the award panels they open, zone TWO opening
// with its bronze trophy, gated map teleports, an artifact collected through the
// panel's button, a restart that restores the progress and a reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AppRuns.h"

using namespace sanctuary;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using test::AppRuns;
using Dump = test::AppDump;

const std::string panel = "AwardUI/AwardPanel";
const std::string content = "AwardUI/AwardPanel/Content/";

}  // namespace

TEST(AwardsRun, KeyDBadgesBronzeOpensZoneTwoTeleportsCollectRestartAndReset) {
    AppRuns app("awards");
    std::string script;
    // Zone TWO is closed: the altar's map button is refused.
    script += "{\"at\": 0.5, \"click\": \"AwardUI/MapButtons/AltarTeleport\"}\n";
    for (int press = 0; press < 22; ++press) script += "{\"at\": " + std::to_string(1.0 + 0.1 * press) + ", \"key\": \"D\"}\n";
    // Press 6 records the 5th name ("a" comes twice), press 10 the 9th (bronze:
    // 9 of zone ONE's 17 dots), press 16 the 15th.
    script += app.dumpLine(1.55, "count5.json");
    script += app.dumpLine(1.95, "bronze.json");
    script += app.dumpLine(2.55, "count15.json");
    // A name recorded in zone TWO by a scripted call of the rules' entry.
    script += "{\"at\": 3.3, \"call\": {\"target\": \"GameManager\", \"component\": \"BadgeManager\", "
              "\"method\": \"renew\", \"arguments\": [\"bronzeAltar\", 1]}}\n";
    script += "{\"at\": 3.5, \"click\": \"AwardUI/MapButtons/AltarTeleport\"}\n";
    script += app.dumpLine(3.6, "teleported.json");
    script += "{\"at\": 4.0, \"key\": \"F\"}\n";
    script += app.dumpLine(4.2, "artifact.json");
    // The reveal: background picture and title 0.2 s after the panel opened, the description 0.5 s later.
    script += app.dumpLine(4.45, "reveal.json");
    script += "{\"at\": 4.5, \"click\": \"AwardUI/AwardPanel/Content/CollectButton\"}\n";
    script += app.dumpLine(6.5, "collected.json");
    ASSERT_EQ(app.run(script, 6.6), 0);

    EXPECT_TRUE(app.logged("req not met progress is 0and req is 1"));

    Dump count5 = app.dump("count5.json");
    EXPECT_TRUE(count5.active(panel));
    EXPECT_EQ(count5.text(content + "Title"), "Badge Earned!");
    EXPECT_EQ(count5.text(content + "Description"), "Outstanding! You found 5 info dots for Level 1");
    EXPECT_EQ(count5.text(content + "CollectButton/Label"), "COLLECT");
    EXPECT_EQ(count5.fields(content + "Img", "Image")["sprite"], "sprites/awards/badge1.png");
    EXPECT_FALSE(count5.active("UI/Menu"));

    // The bronze trophy opens zone TWO: boundary gone, buttons shown, map button on,
    // and the running score counts zone TWO's 22 dots as well.
    Dump bronze = app.dump("bronze.json");
    EXPECT_EQ(bronze.text(content + "Title"), "Bronze Trophy Earned!");
    EXPECT_FALSE(bronze.active("WorldRoot/Content/ZoneAccess/Boundaries/Zone2Boundary"));
    EXPECT_TRUE(bronze.active("WorldRoot/Content/ZoneAccess/Boundaries/Zone3Boundary"));
    EXPECT_TRUE(bronze.active("AwardUI/ZoneButtons/Zone2Button"));
    EXPECT_TRUE(bronze.enabled("AwardUI/ZoneButtons/Zone2Button", "PanelTween"));
    EXPECT_FALSE(bronze.active("AwardUI/ZoneButtons/Zone3Button"));
    EXPECT_TRUE(bronze.enabled("AwardUI/MapButton", "Button"));
    EXPECT_EQ(bronze.text("AwardUI/Score"), "9/39");
    EXPECT_FALSE(bronze.active("AwardUI/BadgeBoard/Badge2/Lock"));
    EXPECT_TRUE(app.logged("zone2Unlocked!!!"));

    Dump count15 = app.dump("count15.json");
    EXPECT_EQ(count15.text(content + "Title"), "Badge Earned!");
    EXPECT_EQ(count15.text(content + "Description"), "Sweet! You found 15 info dots for Level 1");

    // Allowed now: the player stands at the altar.
    Dump teleported = app.dump("teleported.json");
    ASSERT_NE(teleported.entity("CameraRig/PlayerRig/Player"), nullptr);
    const Json& player = teleported.entity("CameraRig/PlayerRig/Player")->at("worldPosition");
    EXPECT_NEAR(player[0].get<double>(), 14.5, 0.1);
    EXPECT_NEAR(player[2].get<double>(), 0, 0.1);

    Dump artifact = app.dump("artifact.json");
    EXPECT_EQ(artifact.text(content + "Title"), "Artifact Found!");
    EXPECT_EQ(artifact.fields(content + "Img", "Image")["sprite"], "sprites/artifacts/Jar of Manna.png");
    EXPECT_EQ(artifact.fields(content + "CollectButton", "Image")["sprite"], "sprites/awards/buttonBlackLabel.png");

    Dump reveal = app.dump("reveal.json");
    EXPECT_TRUE(reveal.active(content + "Title"));
    EXPECT_TRUE(reveal.active(content + "BackgroundImg"));
    EXPECT_FALSE(reveal.active(content + "Description"));
    EXPECT_EQ(reveal.fields(content + "Title", "Animator")["currentStates"], Json::parse(R"(["ArtipanelTitleFadeIn"])"));
    EXPECT_EQ(reveal.fields(content + "BackgroundImg", "Animator")["currentStates"],
              Json::parse(R"(["ArtipanelImgUpDownExpand"])"));

    Dump collected = app.dump("collected.json");
    EXPECT_FALSE(collected.active(panel));
    EXPECT_TRUE(collected.active("UI/Menu"));
    EXPECT_TRUE(collected.active("AwardUI/BadgeBoard/Jar of Manna/Collected"));
    EXPECT_EQ(collected.text("AwardUI/Score"), "22/39");
    EXPECT_EQ(collected.text("AwardUI/BadgeBoard/Badge2/Count"), "1/22");

    Json saved = app.saveFile();
    EXPECT_EQ(saved["currentZone1Score"], 21);
    EXPECT_EQ(saved["zone1List"].size(), 21u);
    EXPECT_EQ(saved["zone1List"][0], "a");
    EXPECT_EQ(saved["zone1List"][20], "Jar of Manna");
    EXPECT_EQ(saved["artifactList"], Json::parse(R"(["Jar of Manna"])"));
    EXPECT_EQ(saved["zone2List"], Json::parse(R"(["bronzeAltar"])"));
    EXPECT_EQ(saved["zoneLevel"], 1);
    EXPECT_EQ(saved["totalScore"], 39);
    for (const char* flag : {"oneStarZone1", "twoStarZone1", "fiftyPercZone1", "oneHundredPercZone1"})
        EXPECT_EQ(saved[flag], true) << flag;
    EXPECT_EQ(saved["threeStarZone1"], false);

    // Restart on the same data folder: the board and the open zones come back.
    script = app.dumpLine(0.5, "restart.json") + "{\"at\": 1.0, \"key\": \"R\"}\n";
    ASSERT_EQ(app.run(script, 1.5), 0);
    Dump restart = app.dump("restart.json");
    EXPECT_EQ(restart.text("AwardUI/BadgeBoard/Badge1/Count"), "21/17");
    EXPECT_TRUE(restart.active("AwardUI/BadgeBoard/Badge1/Award"));
    EXPECT_EQ(restart.fields("AwardUI/BadgeBoard/Badge1/Award", "Image")["sprite"], "sprites/awards/gold.png");
    EXPECT_FALSE(restart.active("AwardUI/BadgeBoard/Badge2/Lock"));
    EXPECT_EQ(restart.text("AwardUI/BadgeBoard/Badge2/Count"), "1/22");
    EXPECT_TRUE(restart.active("AwardUI/BadgeBoard/Jar of Manna/Collected"));
    EXPECT_FALSE(restart.active("WorldRoot/Content/ZoneAccess/Boundaries/Zone2Boundary"));
    EXPECT_TRUE(restart.active("AwardUI/ZoneButtons/Zone2Button"));
    EXPECT_TRUE(restart.enabled("AwardUI/MapButton", "Button"));
    EXPECT_EQ(restart.text("AwardUI/Score"), "22/39");
    // Nothing was earned again at the start.
    EXPECT_FALSE(restart.active(panel));

    // The reset (key R) saved the reset record; the dot counts stay.
    saved = app.saveFile();
    for (const char* list : {"artifactList", "zone1List", "zone2List", "zone3List", "zone4List"})
        EXPECT_EQ(saved[list], Json::array()) << list;
    EXPECT_EQ(saved["zoneLevel"], 0);
    EXPECT_EQ(saved["totalScore"], 17);
    EXPECT_EQ(saved["currentZone1Score"], 0);
    EXPECT_EQ(saved["fiftyPercZone1"], false);
    EXPECT_EQ(saved["oneHundredPercZone1"], false);
    const int dots[] = {17, 22, 16, 13};
    for (int z = 0; z < 4; ++z) EXPECT_EQ(saved["zone" + std::to_string(z + 1) + "DotsNum"], dots[z]);
}
