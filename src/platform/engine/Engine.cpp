#include "platform/engine/Engine.h"

#include <exception>

#include <cstdlib>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/registerAudioTypes.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Entity.h"
#include "platform/core/Settings.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/net/WebCache.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/navigation/registerNavigationTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/registerPhysicsTypes.h"
#include "platform/animation/registerAnimationTypes.h"
#include "platform/render/GlobalIllumination.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/registerRenderTypes.h"
#include "platform/scene/AssetStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdScreen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/registerUiTypes.h"

namespace sanctuary {

Engine::Engine(EngineOptions options) : Runtime(options), options_(std::move(options)) {
    assets_ = std::make_unique<AssetStore>(*this, options_.assetsDirectory);
    provide(*assets_);
    input_ = std::make_unique<Input>(*this);
    provide(*input_);
    eventSystem_ = std::make_unique<EventSystem>(*this);
    provide(*eventSystem_);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    provide(*physics_);
    meshes_ = std::make_unique<MeshLibrary>();
    provide(*meshes_);
    audio_ = std::make_unique<AudioMixer>(log());
    provide(*audio_);
    webCache_ = std::make_unique<WebCache>(application().persistentDataPath() + "/" + webCacheFolder,
                                           defaultWebCacheBytes, &log());
    provide(*webCache_);
    adScreen_ = std::make_unique<AdScreen>();
    provide(*adScreen_);
    navigation_ = std::make_unique<NavigationWorld>(*this);
    provide(*navigation_);
    scenes_ = std::make_unique<SceneManager>(*this);
    provide(*scenes_);
    lighting_ = std::make_unique<GlobalIllumination>(*this);
    provide(*lighting_);

    registerPhysicsTypes(components());
    registerRenderTypes(components());
    registerAnimationTypes(components());
    registerNavigationTypes(components());
    registerUiTypes(components());
    registerAudioTypes(components());
    if (options_.registerTypes) options_.registerTypes(components());
}

Engine::~Engine() {
    // Unload everything while the services still exist, so destroy hooks can use
    // them; the objects kept across scene changes go too, so their destroy hooks
    // run (class-wide instances and event subscriptions end with this engine).
    scenes_->unloadAll();
    Scene& kept = scenes_->persistentScene();
    std::vector<Entity*> roots;
    for (int i = 0; i < kept.rootCount(); ++i) roots.push_back(&kept.root(i));
    for (Entity* root : roots)
        if (root->alive()) destroy(*root);
    flushDestroyed();
    scenes_.reset();
    navigation_->clear();
    routines().clear();
    webCache_.reset();
    audio_.reset();
}

std::vector<Scene*> Engine::sceneSearchOrder() const { return scenes_->searchOrder(); }
Scene& Engine::activeOrDefaultScene() { return scenes_->activeOrDefault(); }
Scene& Engine::persistentScene() { return scenes_->persistentScene(); }
void Engine::releaseUnloadedScenes() { scenes_->releaseUnloaded(); }

void Engine::applySettings() {
    settingsApplied_ = true;
    // The settings are read after the engine is made, so the cache cap is taken at the first frame.
    const std::string cap = settings().get("narrationCacheMaxBytes");
    if (!cap.empty()) {
        char* end = nullptr;
        const unsigned long long bytes = std::strtoull(cap.c_str(), &end, 10);
        if (end && *end == '\0' && cap[0] != '-')
            webCache_->setMaxBytes(bytes);
        else
            log().warning("Setting narrationCacheMaxBytes: \"{0}\" is not a number of bytes", cap);
    }
}

void Engine::runFrame(float dt) {
    if (!settingsApplied_) applySettings();
    advanceClock(dt);

    input_->beginFrame();
    runPosted();
    webCache_->update();
    scenes_->finishPendingLoads();
    lighting_->frame(scenes_->activeScene() ? scenes_->activeScene()->name() : std::string());
    // First-frame hooks before physics: a behaviour that went live since the last
    // frame (a scene loaded mid-run) is set up before a step or trigger reaches it.
    runStarts();

    // Physics steps until the physics clock has caught up with the game clock.
    while (beginFixedStepIfDue()) {
        runList(fixedList);
        try {
            physics_->step(time().fixedDeltaTime());
        } catch (...) {
            reportException("physics step", std::current_exception());
        }
        endFixedStep();
    }

    navigation_->update(time().deltaTime());
    eventSystem_->process();
    runList(updateList);
    routines().resumeDue();
    runList(lateList);
    audio_->advance(time().deltaTime());
    flushDestroyed();
    input_->endFrame();
}

}  // namespace sanctuary
