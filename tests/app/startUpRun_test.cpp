// The shipped app run headless from a script, as a user would start it: the
// landing scene hands over to the main scene, whose start-up sequence runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "main/registerComponentTypes.h"
#include "platform/runner/AppMain.h"
#include "platform/core/FileSystem.h"
#include "support/RunningAuthService.h"
#include "support/DumpPaths.h"
#include "support/World.h"

using namespace sanctuary;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using test::findEntity;

struct Dump {
    Json json;
    const Json* scene(const std::string& name) const {
        for (const Json& s : json["scenes"])
            if (s["name"] == name) return &s;
        return nullptr;
    }
    const Json* entity(const std::string& sceneName, const std::string& path) const {
        const Json* s = scene(sceneName);
        return s ? findEntity((*s)["entities"], path) : nullptr;
    }
    const Json* field(const std::string& sceneName, const std::string& path, const std::string& type,
                      const std::string& name) const {
        const Json* e = entity(sceneName, path);
        if (!e) return nullptr;
        for (const Json& c : (*e)["components"])
            if (c["type"] == type) return &c["fields"][name];
        return nullptr;
    }
};

}  // namespace

TEST(StartUpRun, LandingHandsOverAndTheMainSceneStartsUpOnTime) {
    fs::path dir = fs::temp_directory_path() / ("sanctuary-startup-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each dump is taken at the start of the first frame at or after its time,
    // so it shows the state the frames before it left.
    const std::vector<double> times = {0.04, 0.10, 2.0, 2.2, 4.5, 4.7, 6.5, 6.7};
    {
        std::ofstream script(dir / "start.jsonl");
        for (size_t i = 0; i < times.size(); ++i)
            script << "{\"at\": " << times[i] << ", \"dump\": \"" << (dir / ("d" + std::to_string(i) + ".json")).string()
                   << "\"}\n";
    }
    std::vector<std::string> args = {"sanctuary", "--headless", "--quiet", "--assets", test::World::assetsDir(),
                                     "--data", (dir / "data").string(), "--dt", "0.02", "--script",
                                     (dir / "start.jsonl").string(), "--seconds", "6.8",
                                     "--set", "authServiceUrl=http://127.0.0.1:9"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(runApp(static_cast<int>(argv.size()), argv.data(), registerComponentTypes), 0);

    std::vector<Dump> d;
    for (size_t i = 0; i < times.size(); ++i) {
        std::ifstream in(dir / ("d" + std::to_string(i) + ".json"));
        d.push_back({Json::parse(in)});
    }
    fs::remove_all(dir);

    // After frame 1: the landing scene shows its loading screen.
    EXPECT_EQ(d[0].json["activeScene"], "landing");
    ASSERT_NE(d[0].entity("landing", "Canvas/LoadingScreen"), nullptr);
    EXPECT_EQ((*d[0].entity("landing", "Canvas/LoadingScreen"))["activeInHierarchy"], true);
    // The main scene has replaced it.
    EXPECT_EQ(d[1].json["activeScene"], "main");
    EXPECT_EQ(d[1].scene("landing"), nullptr);
    // Two seconds later the lighting scene is loaded and active, and the player falls.
    EXPECT_EQ(d[2].scene("lightingScene"), nullptr);
    EXPECT_EQ(*d[2].field("main", "CameraRig/PlayerRig/Player", "Rigidbody", "useGravity"), false);
    EXPECT_EQ(d[3].json["activeScene"], "lightingScene");
    EXPECT_EQ(*d[3].field("main", "CameraRig/PlayerRig/Player", "Rigidbody", "useGravity"), true);
    // The loading screen goes under the cover, half a second after the cover.
    EXPECT_NE(d[4].entity("main", "LoadingScreen"), nullptr);
    EXPECT_EQ(d[5].entity("main", "LoadingScreen"), nullptr);
    EXPECT_EQ((*d[5].entity("main", "FrontCanvas/LoadingCover"))["activeInHierarchy"], true);
    // Last, the fade takes the in-game cover and the front canvas goes.
    EXPECT_NE(d[6].entity("main", "FrontCanvas"), nullptr);
    EXPECT_EQ(d[7].entity("main", "FrontCanvas"), nullptr);
    EXPECT_EQ(*d[7].field("main", "UI", "fadeManager", "thisImage"), "UI/InGameCover");
}

TEST(StartUpRun, SignsInFromAScriptAgainstALoopbackService) {
    test::RunningAuthService service;
    service.addAccount("ann@example.org", "a long password", "Ann");
    fs::path dir = fs::temp_directory_path() / ("sanctuary-signin-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Frames of a quarter second at wall-clock pace: the client's ready report,
    // posted within the first quarter second, runs in the second frame; the form
    // is filled and sent in the third, before that frame's hooks and before the
    // main scene replaces the landing scene.
    std::ofstream(dir / "signin.jsonl") << "{\"at\": 0.75, \"type\": {\"field\": \"Canvas/Form/Email\", \"text\": \"ann@example.org\"}}\n"
                                        << "{\"at\": 0.75, \"type\": {\"field\": \"Canvas/Form/Password\", \"text\": \"a long password\"}}\n"
                                        << "{\"at\": 0.75, \"click\": \"Canvas/Form/SignInButton\"}\n";
    std::vector<std::string> args = {"sanctuary", "--headless", "--quiet", "--realtime", "--assets",
                                     test::World::assetsDir(), "--data", (dir / "data").string(), "--dt", "0.25",
                                     "--script", (dir / "signin.jsonl").string(), "--seconds", "3", "--log",
                                     (dir / "log.txt").string(), "--set", "authServiceUrl=" + service.url()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(runApp(static_cast<int>(argv.size()), argv.data(), registerComponentTypes), 0);
    std::string log = FileSystem::readText((dir / "log.txt").string()).value_or("");
    std::string id = service.account("ann@example.org")->subject;
    EXPECT_NE(log.find("User signed in successfully: Ann (" + id + ")"), std::string::npos) << log;
    EXPECT_NE(log.find("Signed in " + id), std::string::npos);
    EXPECT_EQ(log.find("a long password"), std::string::npos);
    if (!HasFailure()) fs::remove_all(dir);
}
