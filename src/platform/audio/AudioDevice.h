#pragma once

#include <cstdint>
#include <string>

namespace sanctuary {

// The mixer's output format: interleaved 32-bit floats.
struct AudioFormat {
    int frequency = 48000;  // sample frames per second, > 0
    int channels = 2;       // 1 or 2
};

// Where the mixer's output goes. Called on the main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // A short name for logs ("null", "SDL: <driver>").
    virtual std::string name() const = 0;
    // Takes `frames` frames of mixed output in the mixer's format.
    virtual void submit(const float* samples, int64_t frames) = 0;
};

}  // namespace sanctuary
