/*
 * Runs the app inside the test process: each run writes a script file, passes arguments to runApp
 * and leaves its log, dumps and save data in one temporary folder. The reading methods parse those
 * files afterwards, so they need a run to have finished. The data folder is kept between runs, so
 * a later run finds what an earlier one wrote.
 */
#include "support/AppRuns.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "main/registerComponentTypes.h"
#include "platform/core/FileSystem.h"
#include "platform/runner/AppMain.h"
#include "support/World.h"

namespace sanctuary::test {

AppRuns::AppRuns(const std::string& name)
    : dir_(std::filesystem::temp_directory_path() / ("sanctuary-" + name + "-" + std::to_string(::getpid()))) {
    // Process ids are reused, so leftovers under the same name are cleared first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

AppRuns::~AppRuns() {
    std::error_code ignored;
    // The error_code form does not throw on a failed delete, which would end the program from a
    // destructor.
    std::filesystem::remove_all(dir_, ignored);
}

int AppRuns::run(const std::string& script, double seconds) {
    // The temporary stream closes with this statement, so the script is on disk before the app
    // opens it.
    std::ofstream(dir_ / "script.jsonl") << script;
    std::vector<std::string> args = {"sanctuary", "--headless", "--quiet", "--assets", World::assetsDir(),
                                     "--data", path("data"), "--dt", "0.02", "--script", path("script.jsonl"),
                                     "--seconds", std::to_string(seconds), "--log", path("log.txt"),
                                     "--set", "authServiceUrl=http://127.0.0.1:9"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // Keeps log() from reading an earlier run's lines if this run writes none.
    std::filesystem::remove(dir_ / "log.txt");
    return runApp(static_cast<int>(argv.size()), argv.data(), registerComponentTypes);
}

std::string AppRuns::dumpLine(double at, const std::string& name) const {
    // to_string writes six decimals, so 1.5 becomes 1.500000.
    return "{\"at\": " + std::to_string(at) + ", \"dump\": \"" + path(name) + "\"}\n";
}

AppDump AppRuns::dump(const std::string& name) const {
    std::ifstream in(dir_ / name);
    // Parsing throws when the file is absent or is not JSON.
    return {nlohmann::json::parse(in)};
}

std::vector<std::string> AppRuns::log() const {
    std::vector<std::string> lines;
    std::istringstream in(FileSystem::readText(path("log.txt")).value_or(""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool AppRuns::logged(const std::string& line) const {
    // The whole line must match, prefix included; a fragment does not count.
    for (const std::string& l : log())
        if (l == "[Info] " + line) return true;
    return false;
}

nlohmann::json AppRuns::saveFile() const {
    return nlohmann::json::parse(FileSystem::readText(path("data/game_save/playerData.json")).value_or("{}"));
}

}  // namespace sanctuary::test
