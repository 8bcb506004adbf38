// Scene text of any shape: the loader either builds a scene or logs why not.
#include "FuzzSupport.h"
#include "platform/scene/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sanctuary;
    Engine& engine = fuzz::engine();
    engine.scenes().loadSceneText(fuzz::text(data, size), "fuzz", -1, LoadSceneMode::Single, "fuzz.json");
    // A frame runs the new scene's first hooks, then the next load replaces it.
    engine.runFrame(0.02f);
    return 0;
}
