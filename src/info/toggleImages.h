#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class animationController;
class audioController;

// The guided tour's play/pause button: swaps its two images and pauses or
// resumes narration and the current location's animation together.
class toggleImages : public Behaviour {
    SANCTUARY_COMPONENT(toggleImages)
public:
    Ref<Entity> playImage;
    Ref<Entity> pauseImage;
    Ref<audioController> gameAudio;
    Ref<animationController> myAnimations;
    bool audioPlaying = true;

    void toggleObjects();
    bool userWantsAudio() const { return audioPlaying; }

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
