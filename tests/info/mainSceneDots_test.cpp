// The shipped app run headless from scripts that tap info dots on screen, with
// the narration served by a web server on the loopback, then restarted offline.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "main/registerComponentTypes.h"
#include "platform/core/FileSystem.h"
#include "platform/runner/AppMain.h"
#include "support/NarrationServer.h"
#include "support/DumpPaths.h"
#include "support/World.h"

using namespace sanctuary;
using namespace sanctuary::test;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using test::findEntity;

// A field of a component of the entity at `path` in any scene; null when absent.
Json field(const Json& dump, const std::string& path, const std::string& type, const std::string& name) {
    for (const Json& s : dump["scenes"])
        if (const Json* e = findEntity(s["entities"], path))
            for (const Json& c : (*e)["components"])
                if (c["type"] == type) return c["fields"].value(name, Json());
    return Json();
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* dots = "WorldRoot/Content/InfoDots/";
std::string marker(const std::string& zoneAndDot) { return std::string(dots) + zoneAndDot + "/Marker"; }

struct AppRun {
    fs::path dir;
    std::string log;
    std::vector<Json> dumps;
    int exitCode = -1;
};

// Runs the app on the shipped assets for `seconds` with `script` (one action per
// line; "DUMP" in a line becomes the next dump file), at wall-clock pace so the
// web requests complete as they would for a user.
AppRun runApp(const fs::path& dir, const std::vector<std::string>& script, double seconds,
           const std::vector<std::string>& settings) {
    AppRun run;
    run.dir = dir;
    std::ofstream out(dir / "script.jsonl");
    int dumps = 0;
    for (std::string line : script) {
        if (auto at = line.find("DUMP"); at != std::string::npos)
            line.replace(at, 4, (dir / ("dump" + std::to_string(dumps++) + ".json")).string());
        out << line << "\n";
    }
    out.close();
    std::vector<std::string> args = {"sanctuary", "--headless", "--quiet", "--realtime", "--assets", World::assetsDir(),
                                     "--data", (dir / "data").string(), "--dt", "0.05", "--script",
                                     (dir / "script.jsonl").string(), "--seconds", std::to_string(seconds), "--log",
                                     (dir / "log.txt").string()};
    for (const std::string& s : settings) {
        args.push_back("--set");
        args.push_back(s);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    run.exitCode = sanctuary::runApp(static_cast<int>(argv.size()), argv.data(), registerComponentTypes);
    run.log = readFile(dir / "log.txt");
    for (int i = 0; i < dumps; ++i) run.dumps.push_back(Json::parse(readFile(dir / ("dump" + std::to_string(i) + ".json"))));
    return run;
}

}  // namespace

TEST(MainSceneDots, TappedDotsOpenCountSaveNarrateAndComeBackAfterARestart) {
    fs::path dir = fs::temp_directory_path() / ("sanctuary-dots-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::string> opened = {"Zone1/gateScreen", "Zone2/bronzeAltar", "Zone2/altarGrating",
                                             "Zone2/dailyOffering", "Zone2/burntOffering"};
    // From the start location this dot lies under the guided tour's panel.
    const std::string underPanel = "Zone1/mosesAndAaronCamp";
    auto server = std::make_unique<NarrationServer>();
    for (const auto& d : opened) {
        std::string zone = d.substr(0, d.find('/'));
        std::string folder = zone == "Zone1" ? "zone1" : "zone2";
        std::string name = d.substr(d.find('/') + 1) + ".wav";
        server->put("/narration/" + folder + "/" + name, readFile(World::assetsDir() + "/narration/" + folder + "/" + name));
    }
    const std::string base = server->url("/narration");
    const std::string gateUrl = base + "/zone1/gateScreen.wav";

    // The start-up sequence is over at 6.5 s. Taps are spaced so each narration
    // arrives before the next dot is opened (a later one would rightly drop it).
    AppRun first = runApp(dir,
                          {R"({"at": 7.0, "tapEntity": ")" + marker(underPanel) + R"("})",
                           R"({"at": 7.3, "dump": "DUMP"})",
                           R"({"at": 7.4, "tapEntity": ")" + marker(opened[0]) + R"("})",
                           R"({"at": 8.4, "dump": "DUMP"})",
                           R"({"at": 8.5, "tapEntity": ")" + marker(opened[1]) + R"("})",
                           R"({"at": 9.3, "tapEntity": ")" + marker(opened[2]) + R"("})",
                           R"({"at": 10.1, "tapEntity": ")" + marker(opened[3]) + R"("})",
                           R"({"at": 10.9, "tapEntity": ")" + marker(opened[4]) + R"("})",
                           R"({"at": 11.9, "dump": "DUMP"})"},
                          12.0, {"narrationBaseUrl=" + base});
    ASSERT_EQ(first.exitCode, 0) << first.log;
    ASSERT_EQ(first.dumps.size(), 3u);

    // The tap over the tour panel opened nothing and counted no click.
    const Json& overPanel = first.dumps[0];
    EXPECT_EQ(field(overPanel, "InfoUI/InfoPanel/Title", "Text", "text"), "");
    EXPECT_EQ(field(overPanel, "InfoUI/DotCounter", "Text", "text"), "00/68");
    EXPECT_EQ(field(overPanel, "InfoUI", "rightPanelManager", "infoPanelOn"), false);
    EXPECT_EQ(field(overPanel, "AdInitializer", "AdInitializer", "currClicksBetweenAds"), 0);
    EXPECT_EQ(field(overPanel, marker(underPanel), "infoController", "showsSelected"), false);

    const Json& afterFirst = first.dumps[1];
    EXPECT_EQ(field(afterFirst, "InfoUI/InfoPanel/Title", "Text", "text"), "The gate of the courtyard");
    EXPECT_NE(field(afterFirst, "InfoUI/InfoPanel/Content", "Text", "text").get<std::string>().find("twenty cubits wide"),
              std::string::npos);
    EXPECT_EQ(field(afterFirst, "InfoUI/DotCounter", "Text", "text"), "01/68");
    EXPECT_EQ(field(afterFirst, "InfoUI", "rightPanelManager", "infoPanelOn"), true);
    EXPECT_EQ(field(afterFirst, "AudioManager/Narrator", "AudioSource", "clip"), gateUrl);
    EXPECT_EQ(field(afterFirst, "AudioManager/Narrator", "AudioSource", "playing"), true);
    EXPECT_GT(field(afterFirst, "AudioManager/Narrator", "AudioSource", "time").get<double>(), 0.0);
    EXPECT_EQ(field(afterFirst, marker(opened[0]), "infoController", "showsSelected"), true);
    EXPECT_EQ(field(afterFirst, marker(opened[1]), "infoController", "showsSelected"), false);
    EXPECT_EQ(field(afterFirst, "AdInitializer", "AdInitializer", "currClicksBetweenAds"), 1);

    const Json& last = first.dumps[2];
    EXPECT_EQ(field(last, "InfoUI/DotCounter", "Text", "text"), "05/68");
    EXPECT_EQ(field(last, "InfoUI/InfoPanel/Title", "Text", "text"), "The whole burnt offering");
    EXPECT_EQ(field(last, "AudioManager/Narrator", "AudioSource", "clip"), base + "/zone2/burntOffering.wav");
    // The fifth opened dot asked for an interstitial, which restarted the count.
    EXPECT_NE(first.log.find("Requesting Interstitial Ad."), std::string::npos);
    EXPECT_EQ(field(last, "AdInitializer", "AdInitializer", "currClicksBetweenAds"), 0);
    Json save = Json::parse(readFile(dir / "data" / "game_save" / "playerData.json"));
    Json expected = Json::array();
    for (const auto& d : opened) expected.push_back(d.substr(d.find('/') + 1));
    EXPECT_EQ(save["dotList"], expected);

    // Restarted with the server gone: the found looks come back and a cached narration still plays.
    server.reset();
    AppRun second = runApp(dir,
                        {R"({"at": 6.8, "dump": "DUMP"})", R"({"at": 7.0, "tapEntity": ")" + marker(opened[0]) + R"("})",
                         R"({"at": 7.8, "dump": "DUMP"})"},
                        7.9, {"narrationBaseUrl=" + base});
    ASSERT_EQ(second.exitCode, 0) << second.log;
    ASSERT_EQ(second.dumps.size(), 2u);
    EXPECT_EQ(field(second.dumps[0], "InfoUI/DotCounter", "Text", "text"), "05/68");
    for (const auto& d : opened)
        EXPECT_EQ(field(second.dumps[0], marker(d), "infoController", "showsSelected"), true) << d;
    EXPECT_EQ(field(second.dumps[0], marker("Zone4/arkOfTheCovenant"), "infoController", "showsSelected"), false);
    EXPECT_EQ(field(second.dumps[1], "AudioManager/Narrator", "AudioSource", "clip"), gateUrl);
    EXPECT_EQ(field(second.dumps[1], "AudioManager/Narrator", "AudioSource", "playing"), true);
    if (!HasFailure()) fs::remove_all(dir);
}

// With the shipped settings the narration comes from the shipped files, no server needed.
TEST(MainSceneDots, TheShippedNarrationPlaysWithoutAServer) {
    fs::path dir = fs::temp_directory_path() / ("sanctuary-dots-shipped-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    AppRun run = runApp(dir, {R"({"at": 7.0, "tapEntity": ")" + marker("Zone2/bronzeAltar") + R"("})",
                           R"({"at": 7.8, "dump": "DUMP"})"},
                     7.9, {});
    ASSERT_EQ(run.exitCode, 0) << run.log;
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(field(run.dumps[0], "InfoUI/InfoPanel/Title", "Text", "text"), "The bronze altar");
    const std::string clip = field(run.dumps[0], "AudioManager/Narrator", "AudioSource", "clip");
    EXPECT_NE(clip.find("narration/zone2/bronzeAltar.wav"), std::string::npos) << clip;
    EXPECT_EQ(field(run.dumps[0], "AudioManager/Narrator", "AudioSource", "playing"), true);
    if (!HasFailure()) fs::remove_all(dir);
}
