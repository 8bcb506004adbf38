/*
 * Turns the loaded scenes into one JSON document. write() collects the frame data and has
 * sceneJson() build an object per scene, which in turn hands each living root entity to
 * entityJson(); writeFile() puts the resulting text into a file.
 */
#include "platform/runner/SceneDump.h"

#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneManager.h"

namespace sanctuary {

namespace {
Json sceneJson(Scene& scene, bool active) {
    Json s = Json::object();
    s["name"] = scene.name();
    s["buildIndex"] = scene.buildIndex();
    s["active"] = active;
    Json entities = Json::array();
    // Writes a reference to an entity as its path, found by walking up the parents: C under B
    // under A becomes "A/B/C".
    auto refValue = [](Entity& target) -> Json {
        std::string path = target.name();
        for (Entity* p = target.parent(); p; p = p->parent()) path = p->name() + "/" + path;
        return path;
    };
    for (int i = 0; i < scene.rootCount(); ++i)
        if (scene.root(i).alive()) entities.push_back(entityJson(scene.root(i), refValue, true));
    s["entities"] = std::move(entities);
    return s;
}
}  // namespace

std::string SceneDump::write(Engine& engine) {
    Json out = Json::object();
    out["frame"] = engine.time().frameCount();
    out["time"] = engine.time().time();
    Scene* active = engine.scenes().activeScene();
    out["activeScene"] = active ? Json(active->name()) : Json(nullptr);
    Json scenes = Json::array();
    // Scenes are compared by address, so when no scene is active each one is written with "active"
    // false.
    for (Scene* s : engine.scenes().searchOrder()) scenes.push_back(sceneJson(*s, s == active));
    out["scenes"] = std::move(scenes);
    return out.dump(2);
}

bool SceneDump::writeFile(Engine& engine, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        engine.log().error("{0}: cannot write the scene dump", path);
        return false;
    }
    file << write(engine) << "\n";
    return static_cast<bool>(file);
}

}  // namespace sanctuary
