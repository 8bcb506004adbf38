#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sanctuary {

class AssetStore;

// Where a clip's sample data stands.
enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

// "Unloaded", "Loading", "Loaded" or "Failed".
std::string_view audioDataLoadStateName(AudioDataLoadState state);

// A decoded sound: interleaved 32-bit float samples in -1..1 at the clip's own
// rate and channel count (the mixer's sample format; the mixer resamples and maps
// channels as it plays). Shared read-only once made.
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    // A clip in a state without data (Unloaded, Loading, Failed); `error` says why it failed.
    static std::shared_ptr<AudioClip> withoutData(std::string name, AudioDataLoadState state, std::string error = {});

    const std::string& name() const { return name_; }
    AudioDataLoadState loadState() const { return loadState_; }
    // Why decoding failed; empty unless the state is Failed.
    const std::string& error() const { return error_; }
    // 1 (mono), 2 (stereo) or more; 0 without data.
    int channels() const { return channels_; }
    // Sample frames per second; 0 without data.
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    int64_t frameCount() const { return channels_ > 0 ? static_cast<int64_t>(samples_.size()) / channels_ : 0; }
    // Seconds, >= 0.
    double length() const { return frequency_ > 0 ? static_cast<double>(frameCount()) / frequency_ : 0.0; }
    // Interleaved samples, frameCount() * channels() of them.
    const std::vector<float>& samples() const { return samples_; }

    // Loads a WAV file of the assets folder as an asset; throws naming the file
    // when it is missing or not a WAV. The clip is named after its asset path.
    static std::shared_ptr<AudioClip> loadAsset(AssetStore& store, const std::string& path);

private:
    std::string name_;
    AudioDataLoadState loadState_ = AudioDataLoadState::Unloaded;
    std::string error_;
    int channels_ = 0;
    int frequency_ = 0;
    std::vector<float> samples_;
};

}  // namespace sanctuary
