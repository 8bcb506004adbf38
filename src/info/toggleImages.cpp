/*
 * Keeps two images, the narration and the animation in step through one flag. audioPlaying
 * describes the state before the click, so with its default of true the first toggleObjects call
 * pauses. Each reference is optional, and an unset one is skipped.
 */
#include "info/toggleImages.h"

#include "info/animationController.h"
#include "info/audioController.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void toggleImages::describe(Fields& f) {
    f.field("playImage", playImage);
    f.field("pauseImage", pauseImage);
    f.field("gameAudio", gameAudio);
    f.field("myAnimations", myAnimations);
    f.field("audioPlaying", audioPlaying);
}

void toggleImages::operations(Operations& o) { o.add("toggleObjects", this, &toggleImages::toggleObjects); }

void toggleImages::toggleObjects() {
    if (audioPlaying) {
        if (playImage) playImage->setActive(true);
        if (pauseImage) pauseImage->setActive(false);
        if (gameAudio) gameAudio->pauseAudio();
        if (myAnimations) myAnimations->pauseAnimation();
    } else {
        if (pauseImage) pauseImage->setActive(true);
        if (playImage) playImage->setActive(false);
        if (gameAudio) gameAudio->playCurrentAudio();
        if (myAnimations) myAnimations->playAnimation();
    }
    // Flipped last, because the branch above reads the old value.
    audioPlaying = !audioPlaying;
}

}  // namespace sanctuary
