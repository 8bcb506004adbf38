// The shipped main scene run headless from scripts of drags, pinches and twists;
// each run checks the rig's state in scene dumps taken along the way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "main/registerComponentTypes.h"
#include "platform/runner/AppMain.h"
#include "support/DumpPaths.h"
#include "support/World.h"

using namespace sanctuary;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using test::findEntity;

// One dump of the run: entities of the main scene by path.
struct Dump {
    Json json;
    const Json& entity(const std::string& path, const std::string& sceneName = "main") const {
        for (const Json& s : json["scenes"])
            if (s["name"] == sceneName)
                if (const Json* e = findEntity(s["entities"], path)) return *e;
        static const Json missing;
        ADD_FAILURE() << "no " << path << " in " << sceneName;
        return missing;
    }
    const Json& field(const std::string& path, const std::string& type, const std::string& name) const {
        for (const Json& c : entity(path)["components"])
            if (c["type"] == type) return c["fields"][name];
        static const Json missing;
        ADD_FAILURE() << "no " << type << "." << name << " on " << path;
        return missing;
    }
    float at(const std::string& path, const char* key, int axis) const {
        return entity(path)[key][static_cast<size_t>(axis)].get<float>();
    }
};

constexpr const char* player = "CameraRig/PlayerRig/Player";
constexpr const char* pivot = "CameraRig/PlayerRig/Player/CameraPivot";

// Runs the main scene with `actions` (script lines without the dumps) and a dump
// at each of `dumpTimes`, game seconds at a 0.02 s frame.
std::vector<Dump> run(const std::string& name, const std::vector<std::string>& actions,
                      const std::vector<double>& dumpTimes) {
    fs::path dir = fs::temp_directory_path() / ("sanctuary-camera-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream script(dir / "script.jsonl");
        for (const std::string& a : actions) script << a << "\n";
        for (size_t i = 0; i < dumpTimes.size(); ++i)
            script << "{\"at\": " << dumpTimes[i] << ", \"dump\": \"" << (dir / ("d" + std::to_string(i) + ".json")).string()
                   << "\"}\n";
    }
    std::vector<std::string> args = {"sanctuary", "--headless", "--quiet", "--assets", test::World::assetsDir(),
                                     "--data", (dir / "data").string(), "--dt", "0.02", "--scene", "main",
                                     "--script", (dir / "script.jsonl").string(),
                                     "--set", "authServiceUrl=http://127.0.0.1:9"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(runApp(static_cast<int>(argv.size()), argv.data(), registerComponentTypes), 0);
    std::vector<Dump> dumps;
    for (size_t i = 0; i < dumpTimes.size(); ++i) {
        std::ifstream in(dir / ("d" + std::to_string(i) + ".json"));
        dumps.push_back({in ? Json::parse(in) : Json()});
    }
    fs::remove_all(dir);
    return dumps;
}

float angleOff(float actual, float expected) {
    float d = std::fmod(actual - expected + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

}  // namespace

TEST(CameraRun, GroundLookTurnsAgainstTheDragAndTheTouchPadWalks) {
    const std::vector<Dump> d = run("ground",
                                    {
                                        // Half the 1920-pixel width to the right: the view turns 90 to the left.
                                        R"({"at": 7, "drag": {"from": [600, 500], "to": [1560, 500], "seconds": 0.5}})",
                                        // Begins on the touch pad: walks, never turns.
                                        R"({"at": 8, "drag": {"from": [200, 280], "to": [200, 400], "seconds": 1}})",
                                        // A drag far up the screen stops at the downward limit.
                                        R"({"at": 9.5, "drag": {"from": [1200, 100], "to": [1200, 1000], "seconds": 0.5}})",
                                    },
                                    {6.9, 7.8, 9.3, 10.3});
    ASSERT_EQ(d.size(), 4u);
    EXPECT_LT(angleOff(d[0].at(pivot, "rotation", 1), 0), 0.01f);
    EXPECT_LT(angleOff(d[1].at(pivot, "rotation", 1), 270), 0.01f);
    // The player faces west, the view turned to its left: south.
    EXPECT_LT(angleOff(d[1].at(pivot, "worldRotation", 1), 180), 0.01f);

    EXPECT_LT(angleOff(d[2].at(pivot, "rotation", 1), 270), 0.01f);
    // The pad pushed forward walks where the camera looks (south, -z), on the ground.
    EXPECT_LT(d[2].at(player, "worldPosition", 2), -1.0f);
    EXPECT_NEAR(d[2].at(player, "worldPosition", 0), 30, 0.05f);
    EXPECT_NEAR(d[2].at(player, "worldPosition", 1), 0, 0.05f);

    EXPECT_LT(angleOff(d[3].at(pivot, "worldRotation", 0), 60), 0.01f);
}

TEST(CameraRun, SkyViewHandOverSlideTwistAndJump) {
    const std::vector<Dump> d = run("sky",
                                    {
                                        R"({"at": 7, "click": "CameraRig/CameraUI/AngelView"})",
                                        // 100 pixels to the right glides the pivot 2 units along its -x.
                                        R"({"at": 9.5, "drag": {"from": [1000, 600], "to": [1100, 600], "seconds": 0.3}})",
                                        // +40 degrees counter-clockwise turns the world root -31.4.
                                        R"({"at": 10.2, "twist": {"center": [1000, 600], "distance": 300, "fromAngle": 0, "toAngle": 40, "seconds": 0.3}})",
                                        // A slide in the turned world moves the root under a new point.
                                        R"({"at": 10.6, "drag": {"from": [1000, 600], "to": [1000, 700], "seconds": 0.2}})",
                                        // The ark's location button: down to the ground and a jump there.
                                        R"({"at": 11, "click": "CameraRig/CameraUI/Locations/Location09"})",
                                    },
                                    {8.5, 9.2, 10.0, 10.55, 11.4, 12.2, 12.6, 13.2, 10.95});
    ASSERT_EQ(d.size(), 9u);
    // Going up: the view buttons swapped, the body free, the ground controls still in force.
    EXPECT_EQ(d[0].field(player, "playerMovement", "inNormalView"), true);
    EXPECT_EQ(d[0].field(player, "Rigidbody", "constraints"), -15);
    EXPECT_EQ(d[0].field(player, "Rigidbody", "useGravity"), false);
    // Two seconds after the click: the sky.
    EXPECT_EQ(d[1].field(player, "playerMovement", "inNormalView"), false);
    EXPECT_NEAR(d[2].at(pivot, "position", 0), -2, 1e-3f);
    EXPECT_NEAR(d[2].at(pivot, "position", 1), 1.6f, 1e-3f);
    EXPECT_LT(angleOff(d[3].at("WorldRoot", "rotation", 1), -31.4159f), 0.05f);
    // The site turns with the world root: a dot keeps its distance from the
    // root's turning point and goes round it by the same angle.
    const char* dot = "WorldRoot/Content/InfoDots/Zone1/gateScreen";
    auto offset = [&](const Dump& dump, int axis) { return dump.at(dot, "worldPosition", axis) - dump.at("WorldRoot", "worldPosition", axis); };
    const float turn = -31.4159f * 3.14159265f / 180.0f;
    const float x2 = offset(d[2], 0), z2 = offset(d[2], 2);
    EXPECT_NEAR(offset(d[3], 0), x2 * std::cos(turn) + z2 * std::sin(turn), 0.01f);
    EXPECT_NEAR(offset(d[3], 2), -x2 * std::sin(turn) + z2 * std::cos(turn), 0.01f);
    EXPECT_LT(angleOff(d[3].at("WorldRoot/Content/NPCs", "worldRotation", 1), -31.4159f), 0.05f);
    // The slide after it moved the root and left the site where it was.
    EXPECT_GT(std::hypot(d[8].at("WorldRoot", "worldPosition", 0) - d[3].at("WorldRoot", "worldPosition", 0),
                         d[8].at("WorldRoot", "worldPosition", 2) - d[3].at("WorldRoot", "worldPosition", 2)),
              0.5f);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(d[8].at(dot, "worldPosition", axis), d[3].at(dot, "worldPosition", axis), 1e-3f);

    // The jump: the turn is undone at once, the move waits half a second for the
    // fade and takes one second, and ends with the marker's pose.
    EXPECT_LT(angleOff(d[4].at("WorldRoot", "rotation", 1), 0), 0.01f);
    // Undone, the site lies where it was built, under the jump markers.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(d[4].at("WorldRoot/Content", "worldPosition", axis), 0, 1e-3f);
        EXPECT_NEAR(d[4].at(dot, "worldPosition", axis), d[0].at(dot, "worldPosition", axis), 1e-3f);
    }
    EXPECT_NEAR(d[4].at(player, "worldPosition", 0), 30, 1e-3f);
    EXPECT_GT(d[5].at(player, "worldPosition", 0), -8.0f + 1);
    EXPECT_LT(d[5].at(player, "worldPosition", 0), 30 - 1);
    EXPECT_NEAR(d[6].at(player, "worldPosition", 0), -8.0f, 1e-3f);
    EXPECT_NEAR(d[6].at(player, "worldPosition", 2), 1.5f, 1e-3f);
    EXPECT_LT(angleOff(d[6].at(player, "worldRotation", 1), 270), 0.01f);
    EXPECT_LT(angleOff(d[6].at(pivot, "rotation", 0), 15), 0.01f);
    // Back on the ground two seconds after the click.
    EXPECT_EQ(d[7].field(player, "playerMovement", "inNormalView"), true);
    EXPECT_EQ(d[7].field(player, "Rigidbody", "constraints"), 116);
}

TEST(CameraRun, MapViewPansDolliesAndATapLeavesForTheMapScene) {
    const std::vector<Dump> d = run("map",
                                    {
                                        R"({"at": 7, "click": "UI/MapButton"})",
                                        R"({"at": 14, "drag": {"from": [900, 500], "to": [1000, 500], "seconds": 0.3}})",
                                        R"({"at": 15, "pinch": {"center": [960, 540], "fromDistance": 100, "toDistance": 300, "seconds": 0.5}})",
                                        R"({"at": 17, "tap": [960, 540]})",
                                        // On the map scene, 10 pixels of spread zoom the map image by 1.
                                        R"({"at": 18, "pinch": {"center": [960, 540], "fromDistance": 100, "toDistance": 110, "seconds": 0.2}})",
                                        R"({"at": 19, "click": "Map/BackButton"})",
                                    },
                                    {13.9, 14.8, 16.5, 17.5, 18.6, 19.5});
    ASSERT_EQ(d.size(), 6u);
    const char* rig = "CameraRig/MapView";
    ASSERT_EQ(d[0].entity(rig)["active"], true);
    // 100 pixels to the right: 1 unit against the camera pivot's right (west).
    EXPECT_NEAR(d[1].at(rig, "worldPosition", 0) - d[0].at(rig, "worldPosition", 0), -1, 1e-3f);
    // 200 pixels of spread: 10 units along the view, 60 degrees down.
    EXPECT_NEAR(d[2].at(rig, "worldPosition", 1) - d[1].at(rig, "worldPosition", 1), -8.660f, 0.01f);
    EXPECT_NEAR(d[2].at(rig, "worldPosition", 2) - d[1].at(rig, "worldPosition", 2), 5, 0.01f);
    EXPECT_EQ(d[3].json["activeScene"], "map");
    EXPECT_NEAR(d[4].entity("Map/MapImage", "map")["scale"][0].get<float>(), 2, 1e-3f);
    EXPECT_EQ(d[5].json["activeScene"], "main");
}
