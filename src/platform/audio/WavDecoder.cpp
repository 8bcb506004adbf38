/*
 * Turns the bytes of a WAV file into a clip of interleaved floats. SDL parses the body, the size
 * is checked, and the samples are then copied or converted, keeping rate and channel count.
 * Problems found on the way come back as a clip in the Failed state, so callers check the load
 * state and not for null.
 */
#include "platform/audio/WavDecoder.h"

#include <SDL.h>

#include <limits>
#include <mutex>
#include <vector>

namespace sanctuary {

namespace {

std::once_flag hintsSet;

// SDL's default accepts a data chunk that ends early and plays what is there; a
// cut download must fail instead of playing a part.
void setWaveHints() {
    // Runs once however many threads decode, and before the first load, since SDL reads the hint
    // while loading.
    std::call_once(hintsSet, [] { SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict"); });
}

std::shared_ptr<AudioClip> failed(std::string name, const std::string& source, const std::string& why) {
    return AudioClip::withoutData(std::move(name), AudioDataLoadState::Failed, source + ": " + why);
}

}  // namespace

std::shared_ptr<AudioClip> WavDecoder::decode(const uint8_t* data, size_t size, std::string name,
                                               const std::string& source) {
    const std::string& where = source.empty() ? name : source;
    setWaveHints();
    if (size == 0) return failed(std::move(name), where, "empty body, not a WAV file");
    // SDL takes the size as an int, so a larger one would not survive the cast below.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return failed(std::move(name), where, "body too large for a WAV file");

    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return failed(std::move(name), where, SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw, on failure too, so it is not closed here.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
        return failed(std::move(name), where, std::string("not a WAV file (") + SDL_GetError() + ")");
    struct Freer {
        Uint8* b;
        ~Freer() { SDL_FreeWAV(b); }
    } freer{buffer};

    const int bytesPerSample = SDL_AUDIO_BITSIZE(spec.format) / 8;
    if (spec.channels == 0 || spec.freq <= 0 || bytesPerSample == 0)
        return failed(std::move(name), where, "WAV file without channels or rate");
    const uint64_t sampleCount = length / static_cast<Uint32>(bytesPerSample);
    // Checked before the narrowing casts and the allocation: at the limit, the floats take 2^29
    // bytes, which still fits an int.
    if (sampleCount > maxDecodedSamples) return failed(std::move(name), where, "WAV file too long");
    // Whole frames only: a trailing part of a frame carries no sound of every channel.
    const uint32_t usable = static_cast<uint32_t>(sampleCount / spec.channels * spec.channels) * bytesPerSample;

    std::vector<float> samples(usable / bytesPerSample);
    if (spec.format == AUDIO_F32SYS) {
        SDL_memcpy(samples.data(), buffer, usable);
    } else if (usable > 0) {
        // Rate and channels are equal on both sides, so just the sample format changes.
        SDL_AudioStream* stream =
            SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq);
        if (!stream) return failed(std::move(name), where, std::string("cannot convert: ") + SDL_GetError());
        struct StreamFreer {
            SDL_AudioStream* s;
            ~StreamFreer() { SDL_FreeAudioStream(s); }
        } streamFreer{stream};
        // Without the flush, the stream could hold back the last samples while waiting for more
        // input.
        if (SDL_AudioStreamPut(stream, buffer, static_cast<int>(usable)) != 0 || SDL_AudioStreamFlush(stream) != 0)
            return failed(std::move(name), where, std::string("cannot convert: ") + SDL_GetError());
        const int wanted = static_cast<int>(samples.size() * sizeof(float));
        int got = 0;
        while (got < wanted) {
            // One call may return fewer bytes than asked for, hence the loop; zero means the
            // stream is drained.
            int n = SDL_AudioStreamGet(stream, reinterpret_cast<Uint8*>(samples.data()) + got, wanted - got);
            if (n < 0) return failed(std::move(name), where, std::string("cannot convert: ") + SDL_GetError());
            if (n == 0) break;
            got += n;
        }
        // Drops the unfilled tail if the stream gave less than expected, again keeping whole
        // frames.
        samples.resize(static_cast<size_t>(got) / sizeof(float) / spec.channels * spec.channels);
    }
    return std::make_shared<AudioClip>(std::move(name), spec.channels, spec.freq, std::move(samples));
}

}  // namespace sanctuary
