#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace sanctuary {

// The system's sound output through SDL. The main thread queues each frame's mix;
// SDL's audio thread plays the queue, so no state is shared with it. A short lead
// of silence absorbs uneven frames; when the queue runs more than half a second
// ahead (frames faster than real time) new output is dropped.
class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override;
    // Opens the default output device; nullptr and `error` set when there is none.
    static std::unique_ptr<SdlAudioDevice> open(AudioFormat format, std::string* error = nullptr);

    std::string name() const override { return name_; }
    void submit(const float* samples, int64_t frames) override;

private:
    SdlAudioDevice() = default;
    uint32_t device_ = 0;
    AudioFormat format_;
    std::string name_;
};

}  // namespace sanctuary
