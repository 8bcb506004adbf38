#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

// A marker in the world for a guided location. A hit plays the parent's
// "Scaled" state, reports the location to the mainManager on "GameManager" and
// hides the parent 0.8 s later.
class pointOfInterest : public Behaviour {
    SANCTUARY_COMPONENT(pointOfInterest)
public:
    static constexpr double hideDelay = 0.8;  // seconds

    int32_t POIindex = 0;
    std::string locationName;
    Ref<Entity> myGameManager;

    void OnRayHit();

    void describe(Fields& f) override;
    void onStart() override;

private:
    Routine hideAfterDelay();
};

}  // namespace sanctuary
