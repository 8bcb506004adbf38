// The shipped main scene run headless: its rooms stay as authored until the
// lighting scene has been active long enough, then switch their members off.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "main/registerComponentTypes.h"
#include "platform/runner/AppMain.h"
#include "support/DumpPaths.h"
#include "support/World.h"

using namespace sanctuary;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The active flags of every member object of the shipped rooms, by member name.
std::map<std::string, std::vector<bool>> memberObjects(const fs::path& dump) {
    // A scene without the Members entity adds nothing, so a changed path would give an empty map.
    // The loops in the test check nothing on an empty map, which is why it first asserts that the
    // earlier dump has members.
    std::ifstream in(dump);
    Json d = Json::parse(in);
    std::map<std::string, std::vector<bool>> out;
    for (const Json& scene : d["scenes"])
        if (const Json* members = test::findEntity(scene["entities"], "WorldRoot/Content/Rooms/Members"))
            for (const Json& member : (*members)["children"])
                for (const Json& object : member["children"])
                    out[member["name"]].push_back(object["active"].get<bool>());
    return out;
}

}  // namespace

TEST(RoomsRun, MembersSwitchOffOnceTheLightingHasConverged) {
    // The process id keeps runs at the same time apart, and the removal clears what an earlier run
    // with the same id may have left.
    fs::path dir = fs::temp_directory_path() / ("sanctuary-rooms-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The inner block closes the stream, so the script is fully written before the app reads
        // it.
        std::ofstream script(dir / "rooms.jsonl");
        script << "{\"at\": 1, \"dump\": \"" << (dir / "before.json").string() << "\"}\n"
               << "{\"at\": 4, \"dump\": \"" << (dir / "after.json").string() << "\"}\n";
    }
    // At 0.02 s a frame the dumps fall near frames 50 and 200. The run must last beyond 4 s, or
    // the second dump would not be written.
    std::vector<std::string> args = {"sanctuary", "--headless", "--quiet", "--assets", test::World::assetsDir(),
                                     "--data", (dir / "data").string(), "--scene", "main", "--dt", "0.02",
                                     "--script", (dir / "rooms.jsonl").string(), "--seconds", "4.1",
                                     "--set", "authServiceUrl=http://127.0.0.1:9"};
    // These pointers refer into the strings of args, which must not change while argv is in use.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(runApp(static_cast<int>(argv.size()), argv.data(), registerComponentTypes), 0);

    // Both dumps are loaded into memory before the folder is deleted.
    auto before = memberObjects(dir / "before.json");
    auto after = memberObjects(dir / "after.json");
    fs::remove_all(dir);
    ASSERT_FALSE(before.empty());
    for (auto& [member, flags] : before)
        for (bool active : flags) EXPECT_TRUE(active) << member;
    for (auto& [member, flags] : after)
        for (bool active : flags) EXPECT_FALSE(active) << member;
}
