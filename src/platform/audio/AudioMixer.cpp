#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/Log.h"

namespace sanctuary {

AudioMixer::AudioMixer(Log& log, AudioFormat format)
    : log_(log), format_(format), device_(std::make_unique<NullAudioDevice>(format)) {}

AudioMixer::~AudioMixer() {
    // Sources that outlive the mixer must not reach back into it.
    for (AudioSource* source : playing_) source->mixerGone();
}

void AudioMixer::setDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>(format_);
}

bool AudioMixer::openSystemDevice() {
    std::string error;
    auto device = SdlAudioDevice::open(format_, &error);
    if (!device) {
        log_.warning("Audio: {0}; playing silently", error);
        return false;
    }
    log_.info("Audio output: {0}", device->name());
    device_ = std::move(device);
    return true;
}

void AudioMixer::advance(double seconds) {
    if (seconds <= 0) return;
    // Frames owed are taken from the whole time mixed, rounded, so frame times
    // such as 0.02f that are not exact in binary neither drift nor lag.
    mixedSeconds_ += seconds;
    const auto target = static_cast<int64_t>(std::llround(mixedSeconds_ * format_.frequency));
    const int64_t frames = target - mixedFrames_;
    if (frames <= 0) return;
    mixedFrames_ = target;
    block_.assign(static_cast<size_t>(frames * format_.channels), 0.0f);
    // A source that ends during the mix leaves the list; walk a copy.
    std::vector<AudioSource*> sources = playing_;
    for (AudioSource* source : sources)
        if (source->mixInto(block_.data(), frames, format_)) removePlaying(*source);
    device_->submit(block_.data(), frames);
}

void AudioMixer::addPlaying(AudioSource& source) {
    if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end()) playing_.push_back(&source);
}

void AudioMixer::removePlaying(AudioSource& source) {
    playing_.erase(std::remove(playing_.begin(), playing_.end(), &source), playing_.end());
}

}  // namespace sanctuary
