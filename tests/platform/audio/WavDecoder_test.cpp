/*
 * Checks the WAV decoder from both sides. Sound fixtures in several encodings must come out as
 * float clips that keep their own channel count and sample rate, and broken bodies must come out
 * as failed clips rather than as exceptions or null. Both tests are table driven: bytes are loaded
 * or built, handed to the decoder, and the returned clip is questioned about its state, name, size
 * and error. The last test pins the text given for the load states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/WavDecoder.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// A file that cannot be opened gives an empty vector, because the iterators meet at once; the
// decoding test asserts on that before it decodes.
std::vector<uint8_t> readFixture(const std::string& name) {
    std::ifstream in(World::fixturesDir() + "/audio/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The largest distance from zero on either side, over the samples of all channels; a clip without
// samples gives 0.
float peak(const AudioClip& clip) {
    float p = 0;
    for (float s : clip.samples()) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace

// Each file is a quarter second of a sine at half scale, made with sox.
TEST(WavDecoder, DecodesEveryEncodingToFloatsAtItsOwnRateAndChannels) {
    struct Case {
        const char* file;
        int channels;
        int frequency;
    };
    const Case cases[] = {
        {"pcm8-mono-8k.wav", 1, 8000},          {"pcm16-mono-22k.wav", 1, 22050},
        {"pcm16-stereo-44k.wav", 2, 44100},     {"pcm32-stereo-48k.wav", 2, 48000},
        {"float32-mono-16k.wav", 1, 16000},     {"msadpcm-mono-11k.wav", 1, 11025},
        {"imaadpcm-stereo-22k.wav", 2, 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto bytes = readFixture(c.file);
        ASSERT_FALSE(bytes.empty());
        auto clip = WavDecoder::decode(bytes.data(), bytes.size(), c.file);
        // Stops here on a failed clip, printing the decoder's own message, since the values below
        // would mean nothing.
        ASSERT_EQ(clip->loadState(), AudioDataLoadState::Loaded) << clip->error();
        EXPECT_EQ(clip->name(), c.file);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        // ADPCM rounds up to whole blocks, so allow a few milliseconds more.
        EXPECT_NEAR(clip->length(), 0.25, 0.03);
        // A half scale sine peaks at 0.5, so a result outside 0.44 to 0.56 points to wrong scaling
        // of the encoding's sample range.
        EXPECT_NEAR(peak(*clip), 0.5, 0.06);
    }
}

TEST(WavDecoder, BadBodiesGiveAFailedClipNamingTheSource) {
    auto good = readFixture("pcm16-mono-22k.wav");
    std::string html = "<html><body>404 not found</body></html>";
    std::vector<uint8_t> noise(600);
    // Repeatable pseudo-noise: the product is shifted first and then cut to its low byte, so i = 1
    // gives 7919 >> 3 = 989, stored as 221.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919u >> 3);
    // A RIFF/WAVE header whose data chunk claims far more than the body holds.
    std::vector<uint8_t> cutDownload(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // The RIFF header takes 12 bytes and a chunk header 8, so 30 bytes leave 10 of the format
    // chunk's 16 or more.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 30);
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
    };
    const Case cases[] = {
        {"empty", {}},
        {"html page", std::vector<uint8_t>(html.begin(), html.end())},
        {"noise", noise},
        {"header cut inside the format chunk", headerOnly},
        {"download cut inside the data", cutDownload},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = WavDecoder::decode(c.body.data(), c.body.size(), "clip", "http://127.0.0.1/narration.wav");
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
        EXPECT_EQ(clip->name(), "clip");
        // The address, not the clip's name, has to appear in the error.
        EXPECT_NE(clip->error().find("http://127.0.0.1/narration.wav"), std::string::npos) << clip->error();
        EXPECT_EQ(clip->frameCount(), 0);
        EXPECT_EQ(clip->length(), 0.0);
    }
}

TEST(AudioClip, LoadStateNames) {
    EXPECT_EQ(audioDataLoadStateName(AudioDataLoadState::Loaded), "Loaded");
    EXPECT_EQ(audioDataLoadStateName(AudioDataLoadState::Failed), "Failed");
    EXPECT_EQ(audioDataLoadStateName(AudioDataLoadState::Loading), "Loading");
    EXPECT_EQ(audioDataLoadStateName(AudioDataLoadState::Unloaded), "Unloaded");
}
