/*
 * Plays a clip by keeping a fractional frame position and adding resampled samples to the buffer a
 * mixer passes in. play and unPause put the source on the mixer's list; pause, stop, destruction
 * and the end of a non-looping clip take it off through halt. mixer_ is set just while the source
 * is on that list, so a repeated halt does no harm.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/scene/Asset.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

namespace {

// The "clip" field as a scene file gives it: the asset path of a WAV file.
class ClipSlot : public AssetSlot {
public:
    explicit ClipSlot(AudioSource& source) : source_(source) {
        // Until load or clear runs, the path reported is the name of the clip already set.
        if (source.clip()) path_ = source.clip()->name();
    }
    const std::string& path() const override { return path_; }
    void load(AssetStore& store, const std::string& path) override {
        source_.setClip(store.load<AudioClip>(path));
        path_ = path;
    }
    void clear() override {
        source_.setClip(nullptr);
        path_.clear();
    }

private:
    AudioSource& source_;
    std::string path_;
};

}  // namespace

// The mixer's list holds plain pointers, so a source must leave it before its memory goes.
AudioSource::~AudioSource() { halt(); }

AudioMixer* AudioSource::mixer() {
    if (!mixer_) mixer_ = &runtime().service<AudioMixer>();
    return mixer_;
}

void AudioSource::halt() {
    // Tests mixer_ directly instead of calling mixer(), so halting a source that isn't playing
    // never looks up the service. position_ stays as it is, which lets pause keep its place.
    if (mixer_) mixer_->removePlaying(*this);
    mixer_ = nullptr;
    playing_ = false;
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again leaves playback undisturbed.
    if (clip == clip_) return;
    // position_ counts frames of the old clip, so it is rewound before the new one comes in.
    stop();
    clip_ = std::move(clip);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        runtime().log().warning("AudioSource on {0}: cannot play while inactive or disabled", entity().name());
        return;
    }
    if (!clip_ || clip_->loadState() != AudioDataLoadState::Loaded || clip_->frameCount() == 0) {
        runtime().log().warning("AudioSource on {0}: no loaded clip to play", entity().name());
        // A refused play also ends a pause and rewinds, so a later unPause does nothing.
        stop();
        return;
    }
    position_ = 0.0;
    paused_ = false;
    playing_ = true;
    mixer()->addPlaying(*this);
}

void AudioSource::pause() {
    if (!playing_) return;
    halt();
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_ || !isActiveAndEnabled()) return;
    paused_ = false;
    playing_ = true;
    mixer()->addPlaying(*this);
}

void AudioSource::stop() {
    halt();
    paused_ = false;
    position_ = 0.0;
}

double AudioSource::time() const {
    if (!clip_ || clip_->frequency() <= 0) return 0.0;
    return position_ / clip_->frequency();
}

void AudioSource::setTime(double seconds) {
    if (!clip_ || clip_->frequency() <= 0) return;
    // For a 44100 Hz clip whose length() is 2.0, a request for 3 seconds is clamped to 2 and gives
    // position 88200. mixInto then wraps or stops there.
    position_ = std::clamp(seconds, 0.0, clip_->length()) * clip_->frequency();
}

void AudioSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::describe(Fields& f) {
    if (f.reading()) {
        ClipSlot slot(*this);
        f.assetField("clip", slot);
    } else {
        std::string name = clip_ ? clip_->name() : std::string();
        f.field("clip", name);
    }
    f.field("playOnAwake", playOnAwake_);
    f.field("loop", loop_);
    f.field("mute", mute_);
    float volume = volume_;
    f.field("volume", volume);
    // Going through setVolume clamps a value that was read; when writing, it puts the same value
    // back.
    setVolume(volume);
    // Playing state and time are written but not read back, so loading a scene does not resume
    // playback.
    if (!f.reading()) {
        bool playing = playing_;
        double at = time();
        f.field("playing", playing);
        f.field("time", at);
    }
}

void AudioSource::operations(Operations& o) {
    o.add("Play", [this] { play(); });
    o.add("Pause", [this] { pause(); });
    o.add("UnPause", [this] { unPause(); });
    o.add("Stop", [this] { stop(); });
    o.addBool("setMute", [this](bool v) { setMute(v); });
    o.addFloat("setVolume", [this](float v) { setVolume(v); });
    o.addBool("setLoop", [this](bool v) { setLoop(v); });
}

void AudioSource::onEnable() {
    // The clip test keeps a source without a clip from logging play's warning.
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() { stop(); }

bool AudioSource::mixInto(float* out, int64_t frames, const AudioFormat& format) {
    const AudioClip& clip = *clip_;
    const int64_t length = clip.frameCount();
    const int inChannels = clip.channels();
    const float* in = clip.samples().data();
    // Clip frames per output frame: a 22050 Hz clip in 44100 Hz output gives 0.5, so each clip
    // frame spans two output frames.
    const double step = static_cast<double>(clip.frequency()) / format.frequency;
    const float gain = mute_ ? 0.0f : volume_;
    for (int64_t j = 0; j < frames; ++j) {
        if (position_ >= static_cast<double>(length)) {
            if (!loop_) {
                // This removes the source from the mixer's list in the middle of mixing, so a
                // caller walking that list must allow for it. The rest of the buffer is left
                // untouched.
                stop();
                return true;
            }
            // The remainder keeps the fraction: position 100.5 in a 100-frame clip becomes 0.5, so
            // the loop stays in step.
            position_ = std::fmod(position_, static_cast<double>(length));
        }
        if (gain > 0.0f) {
            const auto i = static_cast<int64_t>(position_);
            const auto t = static_cast<float>(position_ - static_cast<double>(i));
            // The next frame for interpolation: the first again when looping, else this one.
            const int64_t next = i + 1 < length ? i + 1 : (loop_ ? 0 : i);
            for (int c = 0; c < format.channels; ++c) {
                float a, b;
                // Mono output averages the clip's first two channels; further ones are not heard.
                if (format.channels == 1 && inChannels > 1) {
                    a = 0.5f * (in[i * inChannels] + in[i * inChannels + 1]);
                    b = 0.5f * (in[next * inChannels] + in[next * inChannels + 1]);
                } else {
                    // Output channels beyond the clip's repeat its last one, so a mono clip sounds
                    // on both sides of stereo.
                    const int from = std::min(c, inChannels - 1);
                    a = in[i * inChannels + from];
                    b = in[next * inChannels + from];
                }
                // Adds to what other sources left in the buffer, which must therefore start
                // zeroed. The sum is not clamped here.
                out[j * format.channels + c] += gain * (a + (b - a) * t);
            }
        }
        position_ += step;
    }
    // Catches a clip that ends exactly with the block, so the end is reported now and not one call
    // later.
    if (position_ >= static_cast<double>(length) && !loop_) {
        stop();
        return true;
    }
    return false;
}


}  // namespace sanctuary
