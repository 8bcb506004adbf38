/*
 * Builds an engine for one test, advances it by a fixed frame time and cleans up after it. The
 * constructor fills in options left at their defaults before the engine is made from them, then
 * attaches the log capture and creates the scene.
 */
#include "support/World.h"

#include <atomic>
#include <unistd.h>

#include "main/registerComponentTypes.h"
#include "platform/core/Application.h"
#include "platform/scene/SceneManager.h"

namespace sanctuary::test {

namespace {
// The process id separates parallel test programs, the counter the worlds within one.
std::filesystem::path freshDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("sanctuary-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

World::World(float frameTime, EngineOptions options) : frameTime_(frameTime), dataDir_(freshDataDir()) {
    // A data directory given by the caller is kept; dataDir() still returns the private folder.
    if (options.dataDirectory.empty()) options.dataDirectory = dataDir_.string();
    if (options.assetsDirectory == "assets") options.assetsDirectory = assetsDir();
    if (!options.registerTypes) options.registerTypes = registerComponentTypes;
    engine_ = std::make_unique<Engine>(options);
    log_ = std::make_shared<LogCapture>();
    engine_->log().addSink(log_);
    // Tests never start the desktop's link handler.
    engine_->application().setUrlOpener([](const std::string&) { return true; });
    engine_->scenes().createScene("Test");
}

World::~World() {
    // The engine goes first, so it is no longer using the folder when that is deleted.
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

void World::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->runFrame(frameTime_);
}

void World::stepSeconds(double seconds) {
    // The 1e-9 margin in the loop absorbs rounding: 0.5 s at 0.02 s is 25 frames, and a sum just
    // below the end would otherwise cost a 26th.
    double end = now() + seconds;
    while (now() + 1e-9 < end) engine_->runFrame(frameTime_);
}

std::string World::assetsDir() { return std::string(SANCTUARY_SOURCE_DIR) + "/assets"; }
std::string World::fixturesDir() { return std::string(SANCTUARY_SOURCE_DIR) + "/tests/fixtures"; }

}  // namespace sanctuary::test
