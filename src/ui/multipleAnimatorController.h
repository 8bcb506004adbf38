#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

// Plays a scripted sequence on one animated character: step k moves it to
// anchor k, switches bool parameter k on, waits step k's time, switches it off
// and goes on with step k + 1. Runs once from the scene's start when `test` is set.
class multipleAnimatorController : public Behaviour {
    SANCTUARY_COMPONENT(multipleAnimatorController)
public:
    bool test = false;
    std::vector<Ref<Entity>> animationOffsets;
    std::vector<std::string> animationNames;
    std::vector<float> timeForAnimations;
    Ref<Entity> animatedCharacter;

    void describe(Fields& fields) override;
    void operations(Operations& operations) override;
    void onStart() override;

    // Runs step `nextAnimation`; past the last step (or at an empty name) the sequence ends.
    void endTestScenario(int nextAnimation);

private:
    Routine waitToTurnOff(std::string name, float seconds, int step);
};

}  // namespace sanctuary
