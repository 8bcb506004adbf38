#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace sanctuary::test {

// The common test set-up: a fresh engine with a manual clock, an empty active
// scene, a captured log and a private data folder removed afterwards.
class World {
public:
    explicit World(float frameTime = 0.02f, EngineOptions options = {});
    ~World();

    Engine& engine() { return *engine_; }
    LogCapture& log() { return *log_; }
    Input& input() { return engine_->input(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Runs `frames` frames of the world's frame time.
    void step(int frames = 1);
    // Runs frames until at least `seconds` of game time have passed.
    void stepSeconds(double seconds);
    double now() const { return engine_->time().time(); }
    uint64_t frame() const { return engine_->time().frameCount(); }

    Entity& entity(const std::string& name, Entity* parent = nullptr) { return engine_->createEntity(name, parent); }

    // Finger input: shows in the next frame.
    void touchDown(int finger, Vector2 at) { input().rawFingerDown(finger, at); }
    void touchMove(int finger, Vector2 at) { input().rawFingerMove(finger, at); }
    void touchUp(int finger) { input().rawFingerUp(finger); }

    // The assets folder of the repository and the fixtures folder of the tests.
    static std::string assetsDir();
    static std::string fixturesDir();

private:
    float frameTime_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<LogCapture> log_;
};

}  // namespace sanctuary::test
