/*
 * Feeds narration clips to the AudioSource on its own entity. Each clip change goes through
 * setClip(), which checks the index and hands the clip over. The audioOn flag gates playing but
 * not loading, so a clip chosen while narration is off is in place once it is switched on again.
 */
#include "info/audioController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"

namespace sanctuary {

void audioController::describe(Fields& f) {
    f.field("clips", clips);
    f.field("currentAudio", currentAudio);
    f.field("audioOn", audioOn);
}

void audioController::operations(Operations& o) {
    o.add("jumpToAudio", this, &audioController::jumpToAudio);
    o.add("changeAudio", this, &audioController::changeAudio);
    o.add("playCurrentAudio", this, &audioController::playCurrentAudio);
    o.add("pauseAudio", this, &audioController::pauseAudio);
    o.add("toggleAudio", this, &audioController::toggleAudio);
}

AudioSource* audioController::source() const { return entity().getComponent<AudioSource>(); }

// The result tells whether the index was valid; it is true even when there is no AudioSource to
// take the clip.
bool audioController::setClip(int i) {
    if (i < 0 || i >= static_cast<int>(clips.size())) {
        runtime().log().error("audioController on {0}: no clip for location {1}", entity().name(), i);
        return false;
    }
    if (AudioSource* s = source()) s->setClip(clips[static_cast<size_t>(i)].shared());
    return true;
}

void audioController::onStart() { setClip(currentAudio); }

void audioController::jumpToAudio(int i) {
    if (!setClip(i)) return;
    if (audioOn)
        if (AudioSource* s = source()) s->play();
}

void audioController::changeAudio(int i) {
    currentAudio = i;
    setClip(i);
}

// Acts on the clip the source holds, not on currentAudio: after jumpToAudio(5) with currentAudio
// at 13, clip 5 is the one resumed. A clip that is already playing is left alone.
void audioController::playCurrentAudio() {
    if (!audioOn) return;
    AudioSource* s = source();
    if (!s) return;
    if (s->isPaused())
        s->unPause();
    else if (!s->isPlaying())
        s->play();
}

void audioController::pauseAudio() {
    if (AudioSource* s = source()) s->pause();
}

void audioController::toggleAudio() {
    const bool was = audioOn;
    runtime().log().info("Audio is {0}", was ? "True" : "False");
    audioOn = !audioOn;
    // Switching on starts nothing by itself; playCurrentAudio() has to be called afterwards to
    // hear the clip.
    if (was) pauseAudio();
}

}  // namespace sanctuary
