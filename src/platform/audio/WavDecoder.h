#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace sanctuary {

// Decodes WAV bodies into clips with SDL's own WAV loader: PCM of 8, 16, 24 and
// 32 bits, 32-bit float, MS and IMA ADPCM, any channel count and rate. Samples
// are converted to floats with an SDL audio stream, keeping rate and channels.
// Never throws: a body that is not a WAV, is cut short or would decode to more
// than maxDecodedSamples gives a Failed clip whose error names `source`.
class WavDecoder {
public:
    // Largest decoded clip accepted: 2^27 samples (512 MiB of floats).
    static constexpr uint64_t maxDecodedSamples = 1ull << 27;

    // `name` becomes the clip's name; `source` (a URL or file) is named in errors,
    // and defaults to the name.
    static std::shared_ptr<AudioClip> decode(const uint8_t* data, size_t size, std::string name,
                                             const std::string& source = {});
};

}  // namespace sanctuary
