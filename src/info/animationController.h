#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Animator;

// The per-location animated objects (each with an Animator whose bool
// parameter "start" runs it) and the screen's sleep setting. Each operation
// does nothing when the current location has no animated object.
class animationController : public Behaviour {
    SANCTUARY_COMPONENT(animationController)
public:
    std::vector<Ref<Entity>> animations;
    int32_t currentAnimation = 0;
    bool sleepMode = true;

    void pauseAnimation();
    void hideAnimation();
    void playAnimation();
    void changeCurrentAnimation(int i) { currentAnimation = i; }
    // True: the screen sleeps by the device's own setting; false: never.
    void changeSleepMode(bool mode);

    void describe(Fields& f) override;
    void operations(Operations& o) override;

private:
    Entity* current() const;
};

}  // namespace sanctuary
