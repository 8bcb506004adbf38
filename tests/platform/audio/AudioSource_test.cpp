#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// A constant tone of `seconds` at 1000 frames per second, mono.
std::shared_ptr<AudioClip> tone(double seconds, float level = 0.5f) {
    return std::make_shared<AudioClip>("tone", 1, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), level));
}

NullAudioDevice& nullDevice(World& w) { return static_cast<NullAudioDevice&>(w.engine().audio().device()); }

}  // namespace

TEST(AudioSource, PlayingStateAndTimeFollowGameTime) {
    World w(0.02f);
    auto& source = w.entity("Narrator").addComponent<AudioSource>();
    source.setClip(tone(0.5));
    source.play();
    EXPECT_TRUE(source.isPlaying());
    w.step(10);
    EXPECT_NEAR(source.time(), 0.2, 1e-6);
    EXPECT_TRUE(source.isPlaying());

    // Paused, the time holds; resumed, it goes on from there.
    source.pause();
    w.step(10);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.2, 1e-6);
    source.unPause();
    w.step(5);
    EXPECT_NEAR(source.time(), 0.3, 1e-6);

    // Past the end a non-looping source stops and rewinds.
    w.step(15);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);

    // A looping one wraps around.
    source.setLoop(true);
    source.play();
    w.step(30);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.1, 1e-6);
}

TEST(AudioSource, MutedSourcesPlaySilentlyAndInactiveOnesFallSilent) {
    World w(0.02f);
    Entity& parent = w.entity("SFX");
    auto& source = w.entity("Effect", &parent).addComponent<AudioSource>();
    source.setClip(tone(2.0, 0.5f));
    source.play();
    w.step();
    EXPECT_NEAR(nullDevice(w).lastPeak(), 0.5f, 1e-4);

    source.setMute(true);
    w.step();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(nullDevice(w).lastPeak(), 0.0f);
    source.setMute(false);

    // Deactivating an ancestor stops the source; it does not come back by itself.
    parent.setActive(false);
    w.step();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(nullDevice(w).lastPeak(), 0.0f);
    parent.setActive(true);
    w.step();
    EXPECT_FALSE(source.isPlaying());

    // An inactive source refuses to start.
    parent.setActive(false);
    source.play();
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, WithoutALoadedClipNothingPlays) {
    World w;
    auto& source = w.entity("Narrator").addComponent<AudioSource>();
    source.play();
    EXPECT_FALSE(source.isPlaying());
    source.setClip(AudioClip::withoutData("broken", AudioDataLoadState::Failed, "not a WAV"));
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(w.log().containsFragment("no loaded clip"));
}

TEST(AudioMixer, ResamplesAndMixesSourcesIntoTheDeviceFormat) {
    World w(0.02f);
    auto& a = w.entity("A").addComponent<AudioSource>();
    auto& b = w.entity("B").addComponent<AudioSource>();
    a.setClip(tone(1.0, 0.25f));
    b.setClip(std::make_shared<AudioClip>("stereo", 2, 500, std::vector<float>(1000, 0.25f)));
    b.setVolume(0.5f);
    a.play();
    b.play();
    w.step();
    const AudioFormat& format = w.engine().audio().format();
    // 0.02 s of output at the device's rate and channel count.
    EXPECT_EQ(nullDevice(w).lastBlock().size(), static_cast<size_t>(format.frequency / 50 * format.channels));
    EXPECT_NEAR(nullDevice(w).lastPeak(), 0.25f + 0.125f, 1e-4);
    EXPECT_NEAR(b.time(), 0.02, 1e-6);
}
