/*
 * Checks the path of a narration from an opened dot to the narrator's AudioSource. Most tests put
 * audio bytes on a local NarrationServer, open a dot through activateInfo, and step frames until
 * the clip plays or a log line shows how the fetch ended. The fetch finishes on real time while
 * frames are stepped by hand, so waits go through stepUntil, and hold and release on the server
 * fix the order in which answers arrive. The later tests cover how names become URLs, the mute and
 * effects switches of audioManager, and downloadAudioFile, which loads without playing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "info/InfoWorld.h"
#include "info/NarrationUrl.h"
#include "info/audioManager.h"
#include "info/downloadAudioFile.h"
#include "info/sfxToggle.h"
#include "platform/core/Settings.h"
#include "platform/net/WebCache.h"
#include "support/NarrationServer.h"

using namespace sanctuary;
using namespace sanctuary::test;
using namespace std::chrono_literals;

namespace {

// Reads in binary so the audio bytes reach the server unchanged. A file that cannot be opened
// gives an empty string, so a wrong name shows up later as a narration that does not play.
std::string fixture(const std::string& name) {
    std::ifstream in(World::fixturesDir() + "/audio/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Frames until `done` holds, letting the web worker run; false after 5 s of real time.
template <class Pred>
bool stepUntil(World& w, Pred done) {
    auto end = std::chrono::steady_clock::now() + 5000ms;
    // The condition is tested before the first frame, so one that already holds costs no step.
    while (!done() && std::chrono::steady_clock::now() < end) {
        w.step();
        // The short real sleep matters: stepping alone could run through many frames before the
        // answer arrives.
        std::this_thread::sleep_for(1ms);
    }
    // Asked once more after the loop, so a condition met by the last frame before the deadline
    // still counts as success.
    return done();
}

// No clip reads as an empty name, so a comparison with a URL fails cleanly instead of
// dereferencing null.
std::string clipName(const AudioSource& s) { return s.clip() ? s.clip()->name() : std::string(); }

}  // namespace

TEST(Narration, AnOpenedDotsNarrationIsFetchedAndPlays) {
    NarrationServer server;
    server.put("/gate.wav", fixture("pcm16-mono-22k.wav"));
    InfoWorld iw;
    auto& gate = iw.addDot(0, "Gate", {0, 0, 10}, {"Gate", "text", server.url("/gate.wav"), "", ""});
    iw.start();
    // Opening the dot sets the panel's URL at once, but the clip comes in a later frame, which is
    // why the URL is checked directly and the playback is waited for.
    gate.activateInfo();
    EXPECT_EQ(iw.panel->URL, server.url("/gate.wav"));
    ASSERT_TRUE(stepUntil(iw.world, [&] { return iw.narrator->isPlaying(); }));
    EXPECT_EQ(clipName(*iw.narrator), server.url("/gate.wav"));
    EXPECT_TRUE(iw.world.log().contains("audio clip should be ready: Loaded"));
}

// Whichever fetch completes last, the narration left playing is the open dot's.
TEST(Narration, OnlyTheNewestRequestMayStart) {
    NarrationServer server;
    server.put("/a.wav", fixture("pcm16-mono-22k.wav"));
    server.put("/b.wav", fixture("pcm8-mono-8k.wav"));
    InfoWorld iw;
    auto& a = iw.addDot(0, "A", {0, 0, 10}, {"A", "", server.url("/a.wav"), "", ""});
    auto& b = iw.addDot(0, "B", {1, 0, 10}, {"B", "", server.url("/b.wav"), "", ""});
    iw.start();
    server.hold("/a.wav");
    a.activateInfo();
    // A's request must have reached the server before B is opened. Otherwise there might be no
    // older fetch in flight, and the test would show nothing about the order of answers.
    ASSERT_TRUE(server.waitForRequests("/a.wav", 1));
    b.activateInfo();
    ASSERT_TRUE(stepUntil(iw.world, [&] { return iw.narrator->isPlaying(); }));
    EXPECT_EQ(clipName(*iw.narrator), server.url("/b.wav"));

    // A's answer arrives late and is dropped.
    server.release("/a.wav");
    // Waiting for this log line proves that A's late answer was handled. Checking the clip
    // straight after the release would pass simply because A had not arrived yet.
    ASSERT_TRUE(stepUntil(iw.world, [&] { return iw.world.log().containsFragment("arrived after a newer request"); }));
    EXPECT_EQ(clipName(*iw.narrator), server.url("/b.wav"));
    EXPECT_EQ(iw.title->text, "B");
}

TEST(Narration, ANarrationWhosePanelWasClosedBeforeItArrivedDoesNotStart) {
    NarrationServer server;
    server.put("/a.wav", fixture("pcm16-mono-22k.wav"));
    InfoWorld iw;
    auto& a = iw.addDot(0, "A", {0, 0, 10}, {"A", "", server.url("/a.wav"), "", ""});
    iw.start();
    server.hold("/a.wav");
    a.activateInfo();
    ASSERT_TRUE(server.waitForRequests("/a.wav", 1));
    // Closing the panel makes the pending fetch stale just as opening another dot does, so the
    // same log message is awaited below.
    iw.panel->toggleBackground();
    server.release("/a.wav");
    ASSERT_TRUE(stepUntil(iw.world, [&] { return iw.world.log().containsFragment("arrived after a newer request"); }));
    EXPECT_FALSE(iw.narrator->isPlaying());

    // Opening it again plays it.
    a.activateInfo();
    ASSERT_TRUE(stepUntil(iw.world, [&] { return iw.narrator->isPlaying(); }));
}

TEST(Narration, AFailedFetchLeavesTheNarratorAsItWasAndNamesTheUrl) {
    NarrationServer server;
    server.put("/good.wav", fixture("pcm16-mono-22k.wav"));
    // This path does answer, but its body is not audio. Together with /missing.wav, which was not
    // put on the server, it covers both a body that cannot be played and a file that is not there.
    server.put("/page.wav", "<html>not audio</html>", "text/html");
    InfoWorld iw;
    auto& good = iw.addDot(0, "Good", {0, 0, 10}, {"Good", "", server.url("/good.wav"), "", ""});
    auto& missing = iw.addDot(0, "Missing", {1, 0, 10}, {"Missing", "", server.url("/missing.wav"), "", ""});
    auto& page = iw.addDot(0, "Page", {2, 0, 10}, {"Page", "", server.url("/page.wav"), "", ""});
    iw.start();
    // The fixture is a quarter second long: looping keeps it going while the others fail.
    iw.narrator->setLoop(true);
    good.activateInfo();
    ASSERT_TRUE(stepUntil(iw.world, [&] { return iw.narrator->isPlaying(); }));
    for (infoController* dot : {&missing, &page}) {
        const std::string url = dot->point->audio;
        SCOPED_TRACE(url);
        dot->activateInfo();
        // The message carries the URL, so the second round cannot be satisfied by the line the
        // first round left in the log.
        ASSERT_TRUE(stepUntil(iw.world, [&] { return iw.world.log().containsFragment("Narration " + url + " could not be played"); }));
        EXPECT_TRUE(iw.world.log().contains("audio clip should be ready: Failed"));
        // The good clip keeps playing through both failures: a fetch that fails neither stops the
        // narrator nor replaces its clip.
        EXPECT_TRUE(iw.narrator->isPlaying());
        EXPECT_EQ(clipName(*iw.narrator), server.url("/good.wav"));
    }
}

// Both worlds share one data directory, which outlives them. The inner block destroys the first
// world and then the server, so the second world has nothing but the stored copy to play from. The
// URL is kept outside the block because the second dot must ask for the same one.
TEST(Narration, ACachedNarrationPlaysWithTheServerStopped) {
    SharedDataDir data;
    std::string url;
    {
        NarrationServer server;
        server.put("/a.wav", fixture("pcm16-mono-22k.wav"));
        url = server.url("/a.wav");
        InfoWorld iw(data.path);
        auto& a = iw.addDot(0, "A", {0, 0, 10}, {"A", "", url, "", ""});
        iw.start();
        a.activateInfo();
        ASSERT_TRUE(stepUntil(iw.world, [&] { return iw.narrator->isPlaying(); }));
    }
    InfoWorld offline(data.path);
    auto& a = offline.addDot(0, "A", {0, 0, 10}, {"A", "", url, "", ""});
    offline.start();
    a.activateInfo();
    // From the cache the clip starts in the frame of the tap.
    EXPECT_TRUE(offline.narrator->isPlaying());
    EXPECT_EQ(clipName(*offline.narrator), url);
}

TEST(Narration, PlayAudioPlaysAGivenClipOrSaysThereIsNone) {
    InfoWorld iw;
    Entity& fps = iw.world.entity("FPS");
    fps.setTag("FPS");
    // The "no clip" message is expected in this Text, so the entity is set up before the world
    // starts.
    auto& fpsText = fps.addComponent<Text>();
    iw.start();
    iw.panel->playAudio(nullptr);
    EXPECT_EQ(fpsText.text, "no clip");
    EXPECT_FALSE(iw.narrator->isPlaying());
    iw.panel->playAudio(std::make_shared<AudioClip>("given", 1, 1000, std::vector<float>(1000, 0.1f)));
    EXPECT_TRUE(iw.narrator->isPlaying());
    EXPECT_EQ(clipName(*iw.narrator), "given");
    iw.panel->updateAudioURL("zone1/gate.wav");
    // The name is stored as given; the base URL is not put in front of it here.
    EXPECT_EQ(iw.panel->URL, "zone1/gate.wav");
}

TEST(Narration, NamesWithoutASchemeAreTakenUnderTheBaseUrl) {
    struct Case {
        const char* base;
        const char* name;
        const char* url;
    };
    // The rows cover a base with and without a trailing slash, which both give exactly one slash,
    // and a relative base, which goes under the assets directory: "narration" with "gate.wav"
    // becomes /srv/app/assets/narration/gate.wav. An absolute base ignores the assets directory, a
    // name with its own scheme ignores the base, and an empty name stays empty instead of turning
    // into the base itself.
    const Case cases[] = {
        {"https://cdn.example.org/narration/", "zone1/gate.wav", "https://cdn.example.org/narration/zone1/gate.wav"},
        {"https://cdn.example.org/narration", "gate.wav", "https://cdn.example.org/narration/gate.wav"},
        {"narration", "gate.wav", "/srv/app/assets/narration/gate.wav"},
        {"/opt/voices", "gate.wav", "/opt/voices/gate.wav"},
        {"https://cdn.example.org", "http://127.0.0.1:8000/x.wav", "http://127.0.0.1:8000/x.wav"},
        {"https://cdn.example.org", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NarrationUrl::resolve(c.base, "/srv/app/assets", c.name), c.url) << c.name;
}

TEST(Narration, TheShippedBasePlaysTheShippedFiles) {
    InfoWorld iw;
    // The base is a directory here, so the bare name of the dot leads to a file on disk and no
    // server is started.
    iw.world.engine().settings().set("narrationBaseUrl", World::fixturesDir() + "/audio");
    auto& a = iw.addDot(0, "A", {0, 0, 10}, {"A", "", "pcm8-mono-8k.wav", "", ""});
    iw.start();
    a.activateInfo();
    ASSERT_TRUE(stepUntil(iw.world, [&] { return iw.narrator->isPlaying(); }));
}

TEST(audioManager, SwitchesTakeTheMuteStateForVoicesAndTheOnStateForEffects) {
    World w;
    auto& music = w.entity("Music").addComponent<AudioSource>();
    auto& narrator = w.entity("Narrator").addComponent<AudioSource>();
    Entity& sfx = w.entity("SFX");
    auto& manager = w.entity("AudioManager").addComponent<audioManager>();
    manager.music = &music;
    manager.narrator = &narrator;
    manager.sfxParent = &sfx;
    // The instance is set as soon as the component is added, with no frame stepped in between.
    EXPECT_EQ(audioManager::instance, &manager);
    // The argument means opposite things: true mutes the music and the narrator, but for toggleSFX
    // true switches the effects entity on.
    manager.toggleMusic(true);
    EXPECT_TRUE(music.mute());
    manager.toggleNarrator(true);
    EXPECT_TRUE(narrator.mute());
    manager.toggleNarrator(false);
    EXPECT_FALSE(narrator.mute());
    manager.toggleSFX(false);
    EXPECT_FALSE(sfx.activeSelf());
    manager.toggleSFX(true);
    EXPECT_TRUE(sfx.activeSelf());

    // A second one gives way.
    Entity& second = w.entity("AudioManager2");
    second.addComponent<audioManager>();
    // One frame is enough for the second manager's whole entity to be removed, while the instance
    // still points to the first.
    w.step();
    EXPECT_EQ(audioManager::instance, &manager);
    EXPECT_EQ(w.engine().find("AudioManager2"), nullptr);

    auto& toggle = w.entity("Effects").addComponent<sfxToggle>();
    // sfxToggle acts on the entity it sits on, with true meaning active, as in toggleSFX.
    toggle.ValueChanged(false);
    EXPECT_FALSE(toggle.entity().activeSelf());
}

TEST(downloadAudioFile, LoadsTheClipWithoutPlayingIt) {
    NarrationServer server;
    server.put("/a.wav", fixture("pcm16-mono-22k.wav"));
    World w;
    auto& narrator = w.entity("Narrator").addComponent<AudioSource>();
    auto& d = w.entity("Downloader").addComponent<downloadAudioFile>();
    d.narrator = &narrator;
    d.download(server.url("/a.wav"));
    ASSERT_TRUE(stepUntil(w, [&] { return narrator.clip() != nullptr; }));
    EXPECT_FALSE(narrator.isPlaying());
    d.download(server.url("/none.wav"));
    ASSERT_TRUE(stepUntil(w, [&] { return w.log().containsFragment("could not be loaded"); }));
    // A failed download leaves the clip loaded earlier in place.
    EXPECT_EQ(clipName(narrator), server.url("/a.wav"));
}
