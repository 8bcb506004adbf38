#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Plays a cloth's opening animation while something is in its trigger volume: the
// bool parameter "start" of the animation controller on its own entity is true
// after a collider enters and false after one leaves.
class onTirggerOpenCloth : public Behaviour {
    SANCTUARY_COMPONENT(onTirggerOpenCloth)
public:
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void setStart(bool value);
};

}  // namespace sanctuary
