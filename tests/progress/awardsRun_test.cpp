// The shipped app run headless from scripts, as a user would play it: names
// recorded with the desktop key D, the award panels they open, zone TWO opening
// with its bronze trophy, gated map teleports, an artifact collected through the
// panel's button, a restart that restores the progress and a reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "main/registerComponentTypes.h"
#include "platform/core/FileSystem.h"
#include "platform/runner/AppMain.h"
#include "support/World.h"

using namespace sanctuary;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct Dump {
    Json json;

    const Json* entity(const std::string& path) const {
        for (const Json& s : json["scenes"])
            if (const Json* e = find(s["entities"], path)) return e;
        return nullptr;
    }
    const Json& fields(const std::string& path, const std::string& type) const {
        static const Json none = Json::object();
        const Json* e = entity(path);
        if (!e) return none;
        for (const Json& c : (*e)["components"])
            if (c["type"] == type) return c["fields"];
        return none;
    }
    bool enabled(const std::string& path, const std::string& type) const {
        const Json* e = entity(path);
        if (!e) return false;
        for (const Json& c : (*e)["components"])
            if (c["type"] == type) return c.value("enabled", false);
        return false;
    }
    bool active(const std::string& path) const {
        const Json* e = entity(path);
        return e && (*e)["active"].get<bool>();
    }
    std::string text(const std::string& path) const { return fields(path, "Text").value("text", "<none>"); }

private:
    static const Json* find(const Json& entities, const std::string& path) {
        auto slash = path.find('/');
        std::string head = path.substr(0, slash);
        for (const Json& e : entities)
            if (e["name"] == head) return slash == std::string::npos ? &e : find(e["children"], path.substr(slash + 1));
        return nullptr;
    }
};

// Runs the shipped app on one data folder, one script per run.
struct AppRuns {
    fs::path dir = fs::temp_directory_path() / ("sanctuary-awards-" + std::to_string(::getpid()));
    AppRuns() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~AppRuns() { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    int run(const std::string& script, double seconds) {
        std::ofstream(dir / "script.jsonl") << script;
        std::vector<std::string> args = {"sanctuary", "--headless", "--quiet", "--assets", test::World::assetsDir(),
                                         "--data", path("data"), "--dt", "0.02", "--script", path("script.jsonl"),
                                         "--seconds", std::to_string(seconds), "--log", path("log.txt"),
                                         "--set", "authServiceUrl=http://127.0.0.1:9"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        fs::remove(dir / "log.txt");
        return runApp(static_cast<int>(argv.size()), argv.data(), registerComponentTypes);
    }
    Dump dump(const std::string& name) const {
        std::ifstream in(dir / name);
        return {Json::parse(in)};
    }
    std::vector<std::string> log() const {
        std::vector<std::string> lines;
        std::istringstream in(FileSystem::readText(path("log.txt")).value_or(""));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool logged(const std::string& line) const {
        for (const std::string& l : log())
            if (l == "[Info] " + line) return true;
        return false;
    }
    Json saveFile() const {
        return Json::parse(FileSystem::readText(path("data/game_save/playerData.json")).value_or("{}"));
    }
    std::string dumpLine(double at, const std::string& name) const {
        return "{\"at\": " + std::to_string(at) + ", \"dump\": \"" + path(name) + "\"}\n";
    }
};

const std::string panel = "AwardUI/AwardPanel";
const std::string content = "AwardUI/AwardPanel/Content/";

}  // namespace

TEST(AwardsRun, KeyDBadgesBronzeOpensZoneTwoTeleportsCollectRestartAndReset) {
    AppRuns app;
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
