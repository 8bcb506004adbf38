#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class Entity;
class Rigidbody;

// The main scene's start-up sequence, run once per load of the scene. Five
// chained routines: 2 s; the lighting scene loaded additively and made active,
// the player's gravity switched on (moment T); T + 2 s the fade covers the
// screen (fadeManager::Instance->FadeOut(1)); T + 2.5 s the loading screen is
// destroyed under the cover; T + 4.5 s the fade takes `inGameFadeImage` as its
// cover and the front canvas is destroyed. Destroying the component ends the
// sequence where it is.
class loadSceneAdditive : public Behaviour {
    SANCTUARY_COMPONENT(loadSceneAdditive)
public:
    // The name of the scene loaded additively and made the active scene.
    static inline const std::string lightingSceneName = "lightingScene";

    // The player's rigid body; its gravity is switched on once the lighting scene is active.
    Ref<Rigidbody> playerRigidbody;
    // The main scene's loading screen; destroyed under the cover.
    Ref<Entity> loadingScreen;
    // The canvas that holds the loading-time cover; destroyed at the end.
    Ref<Entity> frontCanvas;
    // The cover the fade manager uses once loading is over.
    Ref<Entity> inGameFadeImage;

    // Waits 2 s, then starts LoadSceneAsync.
    Routine waitForVideoToLoad();
    // Loads the lighting scene additively (its done flag tested at once, then once
    // per frame), makes it active, switches gravity on, starts waitForMeshToLoad.
    Routine LoadSceneAsync();
    // Waits 2 s, covers the screen with FadeOut(1), starts waitToRemoveLoading.
    Routine waitForMeshToLoad();
    // Waits 0.5 s, destroys the loading screen, starts waitForFade.
    Routine waitToRemoveLoading();
    // Waits 2 s, hands the fade manager the in-game cover, destroys the front canvas.
    Routine waitForFade();

    void describe(Fields& f) override;
    void onStart() override;
};

}  // namespace sanctuary
