/*
 * Builds audio clips, either with samples or in a state without data, and loads WAV assets.
 * Decoding reports failure through the clip's state; asset loading turns that into an exception,
 * so its callers receive only loaded clips.
 */
#include "platform/audio/AudioClip.h"

#include <stdexcept>

#include "platform/core/FileSystem.h"
#include "platform/audio/WavDecoder.h"
#include "platform/scene/AssetStore.h"

namespace sanctuary {

std::string_view audioDataLoadStateName(AudioDataLoadState state) {
    switch (state) {
        case AudioDataLoadState::Unloaded: return "Unloaded";
        case AudioDataLoadState::Loading: return "Loading";
        case AudioDataLoadState::Loaded: return "Loaded";
        case AudioDataLoadState::Failed: return "Failed";
    }
    // Reached only by a value outside the enum, as the switch covers each named state.
    return "Unloaded";
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      loadState_(AudioDataLoadState::Loaded),
      channels_(channels),
      frequency_(frequency),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::withoutData(std::string name, AudioDataLoadState state, std::string error) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->loadState_ = state;
    // Error text passed with another state is dropped, keeping the rule that only failed clips
    // carry one.
    if (state == AudioDataLoadState::Failed) clip->error_ = std::move(error);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::loadAsset(AssetStore& store, const std::string& path) {
    std::string file = store.resolve(path);
    std::string error;
    auto bytes = FileSystem::readBytes(file, &error);
    if (!bytes) throw std::runtime_error(error);
    // The clip is given the asset path, while the errors here name the resolved file.
    auto clip = WavDecoder::decode(bytes->data(), bytes->size(), path);
    if (clip->loadState() != AudioDataLoadState::Loaded) throw std::runtime_error(file + ": " + clip->error());
    return clip;
}

}  // namespace sanctuary
