// The shipped app run headless from a fresh data folder by a learner who only
// opens info dots, zone after zone: the badges and trophies come in turn, each
// zone's bronze trophy opens the next zone, and the run ends in zone FOUR.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AppRuns.h"
#include "support/World.h"

using namespace sanctuary;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using Dump = test::AppDump;

// The shipped dots, zone by zone, as the scene lists them.
std::vector<std::vector<std::string>> shippedDots() {
    std::ifstream in(fs::path(test::World::assetsDir()) / "scenes/main/infoDots.json");
    Json root = Json::parse(in);
    std::vector<std::vector<std::string>> zones;
    for (const Json& zone : root["children"]) {
        zones.emplace_back();
        for (const Json& dot : zone["children"]) zones.back().push_back(dot["name"]);
    }
    return zones;
}

std::string at(double t) { return "{\"at\": " + std::to_string(t) + ", "; }

const std::string content = "AwardUI/AwardPanel/Content/";

// What the award panel shows after the n-th dot of a zone is opened.
struct Award {
    int count;
    std::string description;  // with "N" for the level
};

}  // namespace

TEST(ExploreRun, OpeningDotsAloneEarnsTheAwardsAndOpensZonesTwoThreeAndFour) {
    const auto zones = shippedDots();
    ASSERT_EQ(zones.size(), 4u);

    test::AppRuns app("explore");
    std::string script;
    double t = 0.5;
    // Dump name per (zone, count) where something is checked.
    auto dumpName = [](size_t z, size_t n) { return "z" + std::to_string(z) + "-" + std::to_string(n) + ".json"; };
    for (size_t z = 0; z < zones.size(); ++z) {
        for (size_t i = 0; i < zones[z].size(); ++i) {
            const std::string marker = "WorldRoot/Content/InfoDots/Zone" + std::to_string(z + 1) + "/" + zones[z][i] + "/Marker";
            script += at(t) + "\"call\": {\"target\": \"" + marker +
                      "\", \"component\": \"infoController\", \"method\": \"activateInfo\"}}\n";
            // Opening the same dot again records nothing more.
            if (i == 0)
                script += at(t + 0.02) + "\"call\": {\"target\": \"" + marker +
                          "\", \"component\": \"infoController\", \"method\": \"activateInfo\"}}\n";
            script += at(t + 0.05) + "\"dump\": \"" + app.path(dumpName(z, i + 1)) + "\"}\n";
            t += 0.1;
        }
    }
    // Zone FOUR's map button now takes the player behind the veil.
    script += at(t) + "\"click\": \"AwardUI/MapButtons/MostHolyPlaceTeleport\"}\n";
    script += at(t + 0.1) + "\"dump\": \"" + app.path("teleported.json") + "\"}\n";
    ASSERT_EQ(app.run(script, t + 0.2), 0);

    for (size_t z = 0; z < zones.size(); ++z) {
        SCOPED_TRACE("zone index " + std::to_string(z));
        const int dots = static_cast<int>(zones[z].size());
        const int half = (dots + 1) / 2;
        const std::string level = std::to_string(z + 1);
        std::vector<Award> awards = {
            {5, "Outstanding! You found 5 info dots for Level " + level},
            {half, "Hallelujah! You're a scholar, you have found half the dots for Level " + level},
            {dots, "Hallelujah! You're a scholar, you have found all of the dots for Level " + level},
        };
        if (dots > 15) awards.push_back({15, "Sweet! You found 15 info dots for Level " + level});
        for (const Award& award : awards) {
            SCOPED_TRACE("dot " + std::to_string(award.count));
            Dump d = app.dump(dumpName(z, static_cast<size_t>(award.count)));
            EXPECT_TRUE(d.active("AwardUI/AwardPanel"));
            EXPECT_EQ(d.text(content + "Description"), award.description);
            // The dot before it gave nothing new: the panel still shows the earlier award.
            Dump before = app.dump(dumpName(z, static_cast<size_t>(award.count - 1)));
            EXPECT_NE(before.text(content + "Description"), award.description);
        }

        // The bronze trophy opens the next zone; the one before it does not.
        if (z + 1 < zones.size()) {
            const std::string next = std::to_string(z + 2);
            Dump before = app.dump(dumpName(z, static_cast<size_t>(half - 1)));
            Dump opened = app.dump(dumpName(z, static_cast<size_t>(half)));
            EXPECT_TRUE(before.active("WorldRoot/Content/ZoneAccess/Boundaries/Zone" + next + "Boundary"));
            EXPECT_FALSE(before.active("AwardUI/ZoneButtons/Zone" + next + "Button"));
            EXPECT_FALSE(opened.active("WorldRoot/Content/ZoneAccess/Boundaries/Zone" + next + "Boundary"));
            EXPECT_TRUE(opened.active("AwardUI/ZoneButtons/Zone" + next + "Button"));
        }
    }

    // Zones THREE and FOUR also show their map buttons at the end.
    Dump end = app.dump(dumpName(3, zones[3].size()));
    EXPECT_TRUE(end.active("AwardUI/MapButtons/HolyPlaceTeleport"));
    EXPECT_TRUE(end.active("AwardUI/MapButtons/MostHolyPlaceTeleport"));
    int total = 0;
    for (const auto& zone : zones) total += static_cast<int>(zone.size());
    EXPECT_EQ(end.text("AwardUI/Score"), std::to_string(total) + "/" + std::to_string(total));

    Dump teleported = app.dump("teleported.json");
    const Json* player = teleported.entity("CameraRig/PlayerRig/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_LT(player->at("worldPosition")[0].get<double>(), -9.0);

    Json saved = app.saveFile();
    EXPECT_EQ(saved["zoneLevel"], 3);
    EXPECT_EQ(saved["totalScore"], total);
    for (size_t z = 0; z < zones.size(); ++z) {
        const std::string n = std::to_string(z + 1);
        EXPECT_EQ(saved["zone" + n + "List"].size(), zones[z].size()) << n;
        EXPECT_EQ(saved["oneStarZone" + n], true) << n;
        EXPECT_EQ(saved["twoStarZone" + n], zones[z].size() >= 15) << n;
        EXPECT_EQ(saved["fiftyPercZone" + n], true) << n;
        EXPECT_EQ(saved["oneHundredPercZone" + n], true) << n;
        // Out of reach with the shipped dots: 25 and 60 names in one zone.
        EXPECT_EQ(saved["threeStarZone" + n], false) << n;
        EXPECT_EQ(saved["silverZone" + n], false) << n;
    }
}
