#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class audioController;
class infoManager;

// The guided tour's entry point from the world: a selected point of interest
// switches narration and panels to its location.
class mainManager : public Behaviour {
    SANCTUARY_COMPONENT(mainManager)
public:
    Ref<audioController> myAudio;
    Ref<infoManager> myInfo;

    // Loads location i's clip, shows its panels, plays the clip if narration is
    // on. `locationName` is accepted and not used.
    void updateLocation(int i, const std::string& locationName);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
