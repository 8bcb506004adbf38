#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

class AudioSource;

// Narration clips by location index, played on the AudioSource of its own
// object. Location 13 is the start. An index outside `clips` is an authoring
// error: it is logged and changes nothing.
class audioController : public Behaviour {
    SANCTUARY_COMPONENT(audioController)
public:
    std::vector<Asset<AudioClip>> clips;
    int32_t currentAudio = 13;
    bool audioOn = true;

    // Clip i from the start if narration is on; currentAudio stays.
    void jumpToAudio(int i);
    // currentAudio = i and its clip loaded, nothing played.
    void changeAudio(int i);
    // Plays the current clip if narration is on, resuming a paused one.
    void playCurrentAudio();
    void pauseAudio();
    // Flips audioOn (logging the old value); switching off pauses.
    void toggleAudio();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onStart() override;

private:
    AudioSource* source() const;
    bool setClip(int i);
};

}  // namespace sanctuary
