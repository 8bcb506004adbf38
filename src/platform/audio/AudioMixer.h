#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace sanctuary {

class AudioSource;
class Log;

// Mixes every playing AudioSource into one output, driven by game time: each
// frame the engine calls advance(dt), which mixes dt seconds of output and hands
// it to the device. Sources' playing state and time move only here, so they
// follow game time exactly, with the null device as with a real one.
// Main thread only.
class AudioMixer {
public:
    static constexpr char serviceKey[] = "audio";

    explicit AudioMixer(Log& log, AudioFormat format = {});
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const AudioFormat& format() const { return format_; }
    // The output; a NullAudioDevice until another is set.
    AudioDevice& device() { return *device_; }
    void setDevice(std::unique_ptr<AudioDevice> device);
    // Tries the system's sound output; keeps the null device and logs a warning
    // when there is none. True when the system's output is in use.
    bool openSystemDevice();

    // Mixes `seconds` (>= 0) of output: advances every playing source, stops the
    // non-looping ones whose clip has ended.
    void advance(double seconds);

    // The sources playing now, in the order they started.
    const std::vector<AudioSource*>& playing() const { return playing_; }

    // --- used by AudioSource ---
    void addPlaying(AudioSource& source);
    void removePlaying(AudioSource& source);

private:
    Log& log_;
    AudioFormat format_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> playing_;
    std::vector<float> block_;
    double mixedSeconds_ = 0.0;  // game time mixed so far
    int64_t mixedFrames_ = 0;    // output frames mixed so far
};

}  // namespace sanctuary
