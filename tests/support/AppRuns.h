#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AppDump.h"

namespace sanctuary::test {

// Runs the shipped app headless, one script per run, all runs on one data
// folder in a temporary folder of its own (removed at the end): a learner's
// sessions one after another. Frames of 0.02 s; the sign-in service is an
// address where nothing answers.
class AppRuns {
public:
    // `name` tells the folders of different tests apart.
    explicit AppRuns(const std::string& name);
    ~AppRuns();
    AppRuns(const AppRuns&) = delete;
    AppRuns& operator=(const AppRuns&) = delete;

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Runs `script` (JSON lines) for `seconds` of game time; the app's exit code.
    int run(const std::string& script, double seconds);
    // The script line that dumps the scene state to `name` at game time `at`.
    std::string dumpLine(double at, const std::string& name) const;
    AppDump dump(const std::string& name) const;
    // The lines the last run logged.
    std::vector<std::string> log() const;
    // Whether the last run logged `line` as information.
    bool logged(const std::string& line) const;
    // The save file of the data folder (an empty object when there is none).
    nlohmann::json saveFile() const;

private:
    std::filesystem::path dir_;
};

}  // namespace sanctuary::test
