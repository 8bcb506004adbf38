/*
 * Walks through a start-up sequence as a chain of coroutines: onStart starts the first, and each
 * one starts its successor as its last act, which fixes the order of the steps. Scene objects are
 * reached through references tested at the moment of use, after the waits, so one that is missing
 * costs its own step and the chain goes on.
 */
#include "app/loadSceneAdditive.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "ui/fadeManager.h"

namespace sanctuary {

void loadSceneAdditive::describe(Fields& f) {
    f.field("playerRigidbody", playerRigidbody);
    f.field("loadingScreen", loadingScreen);
    f.field("frontCanvas", frontCanvas);
    f.field("inGameFadeImage", inGameFadeImage);
}

void loadSceneAdditive::onStart() { startRoutine(waitForVideoToLoad()); }

Routine loadSceneAdditive::waitForVideoToLoad() {
    co_await seconds(2);
    startRoutine(LoadSceneAsync());
}

Routine loadSceneAdditive::LoadSceneAsync() {
    SceneManager& scenes = runtime().service<SceneManager>();
    // The scene must have finished loading before it is looked up by name below, hence the wait.
    auto load = scenes.loadSceneAsync(lightingSceneName, LoadSceneMode::Additive);
    while (!load->isDone()) co_await nextFrame();

    // Without the lighting scene the world is only darker: the sequence goes on,
    // so that the loading screen still leaves and the app stays usable.
    if (!scenes.setActiveScene(scenes.getSceneByName(lightingSceneName)))
        runtime().log().error("loadSceneAdditive: the scene \"{0}\" did not load; the start-up goes on without it",
                             lightingSceneName);
    // This runs after a failed load as well, so a missing lighting scene does not leave the
    // player's gravity untouched.
    if (Rigidbody* body = playerRigidbody.get())
        body->setUseGravity(true);
    else
        runtime().log().warning("loadSceneAdditive on \"{0}\": no player rigid body to switch gravity on for",
                               entity().name());
    startRoutine(waitForMeshToLoad());
}

Routine loadSceneAdditive::waitForMeshToLoad() {
    co_await seconds(2);
    if (fadeManager* fade = fadeManager::Instance.get())
        fade->FadeOut(1);
    else
        runtime().log().error("loadSceneAdditive: no fadeManager in the scene; the loading screen leaves uncovered");
    startRoutine(waitToRemoveLoading());
}

Routine loadSceneAdditive::waitToRemoveLoading() {
    co_await seconds(0.5);
    if (Entity* screen = loadingScreen.get()) runtime().destroy(*screen);
    startRoutine(waitForFade());
}

Routine loadSceneAdditive::waitForFade() {
    co_await seconds(2);
    // The canvas holds the loading-time cover, so the fade manager gets its new one before the
    // canvas goes.
    if (fadeManager* fade = fadeManager::Instance.get()) fade->thisImage = inGameFadeImage;
    if (Entity* canvas = frontCanvas.get()) runtime().destroy(*canvas);
}

}  // namespace sanctuary
