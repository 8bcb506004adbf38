// Narration: opening an info dot whose narration is cached, from the tap to the
// clip playing, against SDL's own WAV load of the same file.
//
// Ours is the whole tap: the touch ends over the dot, the selector's ray finds
// it, the panel texts change, the found-dot list is saved, the narration comes
// from the web cache, is decoded and converted to floats, and the narrator
// plays it, all in the frame in which the touch ends. The persistent data
// folder lies in /dev/shm when there is one, so the figure measures this path
// rather than the disk's flush of the save file.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "info/InfoPoint.h"
#include "info/infoController.h"
#include "info/infoSelect.h"
#include "info/rightPanelManager.h"
#include "main/registerComponentTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/net/WebCache.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

using namespace sanctuary;
namespace fs = std::filesystem;

namespace {

const std::string narrationFile = std::string(SANCTUARY_ASSETS_DIR) + "/narration/zone2/bronzeAltar.wav";
// Never contacted: the cached body is played at once and the background check fails quietly.
const std::string narrationUrl = "http://127.0.0.1:9/narration/zone2/bronzeAltar.wav";

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path scratchFolder() {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("sanctuary-narration-bench-" + std::to_string(::getpid()));
}

// One dot in front of the camera, the right panel and its narrator, the narration cached.
struct DotScene {
    fs::path data = scratchFolder();
    std::unique_ptr<Engine> engine;
    AudioSource* narrator = nullptr;
    Vector2 dotOnScreen;

    DotScene() {
        fs::remove_all(data);
        fs::create_directories(data);
        EngineOptions options;
        options.dataDirectory = data.string();
        options.assetsDirectory = SANCTUARY_ASSETS_DIR;
        options.registerTypes = registerComponentTypes;
        engine = std::make_unique<Engine>(options);
        engine->scenes().createScene("Bench");
        engine->webCache().store(narrationUrl, readFile(narrationFile), "\"v1\"", "");

        Entity& camera = engine->createEntity("MainCamera");
        auto& cam = camera.addComponent<Camera>();
        camera.addComponent<infoSelect>().layerToRaycastTo = 1 << 8;
        narrator = &engine->createEntity("Narrator").addComponent<AudioSource>();
        Entity& dots = engine->createEntity("infoDotsParent");
        for (int z = 0; z < 4; ++z) engine->createEntity("Zone", &dots);
        Entity& dot = engine->createEntity("bronzeAltar", &dots.child(1));
        dot.transform().setPosition({0, 0, 10});
        Entity& marker = engine->createEntity("Marker", &dot);
        marker.setTag("Respawn");
        marker.setLayer(8);
        auto& sphere = marker.addComponent<SphereCollider>();
        sphere.setRadius(0.35f);
        sphere.setTrigger(true);
        auto& controller = marker.addComponent<infoController>();
        controller.point = Asset<InfoPoint>(
            "info/bronzeAltar.json",
            std::make_shared<InfoPoint>(InfoPoint{"The bronze altar", "Five cubits square.", narrationUrl, "", ""}));

        Entity& panelObject = engine->createEntity("RightPanelManager");
        panelObject.setActive(false);
        auto& panel = panelObject.addComponent<rightPanelManager>();
        panel.narrator = narrator;
        panel.infoTitle = &engine->createEntity("Title").addComponent<Text>();
        panel.infoContent = &engine->createEntity("Content").addComponent<Text>();
        panel.dotCounter = &engine->createEntity("Counter").addComponent<Text>();
        panel.infoDotsParent = &dots;
        panelObject.setActive(true);
        engine->runFrame(0.02f);
        Vector3 p = cam.worldToScreenPoint(dot.transform().position());
        dotOnScreen = {p.x, p.y};
    }
    ~DotScene() {
        engine.reset();
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }
};

void BM_TapToNarrationOurs(benchmark::State& state) {
    DotScene scene;
    Input& input = scene.engine->input();
    for (auto _ : state) {
        state.PauseTiming();
        scene.narrator->stop();
        input.rawFingerDown(0, scene.dotOnScreen);
        scene.engine->runFrame(0.02f);
        input.rawFingerUp(0);
        state.ResumeTiming();
        // The frame in which the touch ends: the dot opens and its narration starts.
        scene.engine->runFrame(0.02f);
        if (!scene.narrator->isPlaying()) state.SkipWithError("the narration did not start in the tap's frame");
    }
    state.SetLabel("<=1.5x");
}

void BM_TapToNarrationBaseline(benchmark::State& state) {
    SDL_AudioSpec spec{};
    for (auto _ : state) {
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(narrationFile.c_str(), &spec, &buffer, &length)) state.SkipWithError(SDL_GetError());
        benchmark::DoNotOptimize(buffer);
        SDL_FreeWAV(buffer);
    }
}

}  // namespace

BENCHMARK(BM_TapToNarrationOurs)->Name("tapToCachedNarration/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapToNarrationBaseline)->Name("tapToCachedNarration/baseline")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
