#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

namespace sanctuary {

class AudioMixer;
struct AudioFormat;

// Plays one clip through the engine's mixer, not positioned in space. Time and
// playing state follow game time (the mixer advances them once per frame). A
// source that becomes inactive or disabled stops.
//
// Scene and dump fields: "clip" (an asset path of a WAV file when read; the
// clip's name when written), "playOnAwake", "loop", "mute", "volume"; dumps add
// "playing" and "time".
class AudioSource : public Behaviour {
    SANCTUARY_COMPONENT(AudioSource)
public:
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Replaces the clip; a source that was playing or paused stops.
    void setClip(std::shared_ptr<const AudioClip> clip);

    // Plays the clip from the start. Without a loaded clip, or while the source is
    // inactive or disabled, nothing plays (a warning says why).
    void play();
    // Holds the clip where it is; unPause goes on from there.
    void pause();
    void unPause();
    // Stops and rewinds to the start.
    void stop();

    // True while the clip is heard (or would be, when muted); false when paused or stopped.
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip, 0..clip length.
    double time() const;
    // Moves the play position (clamped to the clip).
    void setTime(double seconds);

    // A muted source goes on playing, silently.
    bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    // 0..1 (clamped).
    float volume() const { return volume_; }
    void setVolume(float volume);
    // At the clip's end a looping source starts over; any other stops.
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Plays when the source becomes active and enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    void describe(Fields& f) override;
    void operations(Operations& ops) override;
    void onEnable() override;
    void onDisable() override;

    // --- used by AudioMixer ---
    // Adds `frames` frames of this source into `out`; true when the clip ended
    // (the source has stopped).
    bool mixInto(float* out, int64_t frames, const AudioFormat& format);
    void mixerGone() { mixer_ = nullptr; }

private:
    AudioMixer* mixer();
    void halt();

    std::shared_ptr<const AudioClip> clip_;
    bool playOnAwake_ = false;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;  // frames into the clip
    AudioMixer* mixer_ = nullptr;  // set while playing
};

}  // namespace sanctuary
