/*
 * Counts the frames submitted and keeps a copy of the latest block, from which the peak is worked
 * out on request.
 */
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace sanctuary {

void NullAudioDevice::submit(const float* samples, int64_t frames) {
    framesTaken_ += frames;
    lastBlock_.assign(samples, samples + frames * format_.channels);
}

float NullAudioDevice::lastPeak() const {
    float peak = 0.0f;
    for (float s : lastBlock_) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace sanctuary
