#include "platform/engine/Engine.h"

#include <exception>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/registerPhysicsTypes.h"
#include "platform/animation/registerAnimationTypes.h"
#include "platform/render/GlobalIllumination.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/registerRenderTypes.h"
#include "platform/scene/AssetStore.h"
#include "platform/scene/SceneManager.h"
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
    scenes_ = std::make_unique<SceneManager>(*this);
    provide(*scenes_);
    lighting_ = std::make_unique<GlobalIllumination>(*this);
    provide(*lighting_);

    registerPhysicsTypes(components());
    registerRenderTypes(components());
    registerAnimationTypes(components());
    registerUiTypes(components());
    if (options_.registerTypes) options_.registerTypes(components());
}

Engine::~Engine() {
    // Unload everything while the services still exist, so destroy hooks can use them.
    scenes_->unloadAll();
    flushDestroyed();
    scenes_.reset();
    routines().clear();
}

std::vector<Scene*> Engine::sceneSearchOrder() const { return scenes_->searchOrder(); }
Scene& Engine::activeOrDefaultScene() { return scenes_->activeOrDefault(); }
Scene& Engine::persistentScene() { return scenes_->persistentScene(); }
void Engine::releaseUnloadedScenes() { scenes_->releaseUnloaded(); }

void Engine::runFrame(float dt) {
    advanceClock(dt);

    input_->beginFrame();
    runPosted();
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

    eventSystem_->process();
    runList(updateList);
    routines().resumeDue();
    runList(lateList);
    flushDestroyed();
    input_->endFrame();
}

}  // namespace sanctuary
