#pragma once

#include <vector>

#include "platform/audio/AudioDevice.h"

namespace sanctuary {

// Output that goes nowhere: headless runs and tests. Keeps the count of frames
// taken and the last block, so tests can hear what was mixed.
class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(AudioFormat format) : format_(format) {}

    std::string name() const override { return "null"; }
    void submit(const float* samples, int64_t frames) override;

    int64_t framesTaken() const { return framesTaken_; }
    // The samples of the last submit, interleaved.
    const std::vector<float>& lastBlock() const { return lastBlock_; }
    // The largest absolute sample of the last submit.
    float lastPeak() const;

private:
    AudioFormat format_;
    int64_t framesTaken_ = 0;
    std::vector<float> lastBlock_;
};

}  // namespace sanctuary
