/*
 * Downloads clips from a local test server and from a file URL, and checks that every outcome ends
 * in a clip, either loaded or failed with a reason. No world is stepped: the tests start a
 * download, wait in waitDone, then read the clip and the error text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/audio/AudioClipDownload.h"
#include "platform/net/WebCache.h"
#include "support/NarrationServer.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::NarrationServer;
using sanctuary::test::World;
using namespace std::chrono_literals;

namespace {

// Reads in binary mode so that no byte of the audio is translated. A file that cannot be opened
// gives an empty string, not an error.
std::string fixture(const std::string& name) {
    std::ifstream in(World::fixturesDir() + "/audio/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Polls every millisecond for up to five seconds, so a stuck download fails the test instead of
// hanging it. The last isDone call also accepts an operation that finished right at the deadline.
bool waitDone(const AsyncOperation& op) {
    auto end = std::chrono::steady_clock::now() + 5000ms;
    while (!op.isDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    return op.isDone();
}

}  // namespace

TEST(AudioClipDownload, DecodesTheBodyOrGivesAFailedClipWithTheReason) {
    NarrationServer server;
    server.put("/ok.wav", fixture("pcm16-mono-22k.wav"));
    server.put("/page.wav", "<html>an error page</html>", "text/html");
    // The body is a valid WAV under an mp3 name, so this failure can come only from the type taken
    // from the URL.
    server.put("/ok.mp3", fixture("pcm16-mono-22k.wav"));
    struct Case {
        const char* name;
        std::string url;
        AudioDataLoadState state;
        const char* reason;
    };
    // "/none.wav" was never put on the server, hence the 404. The reason is a fragment looked for
    // only in failed cases, so loaded ones leave it empty.
    const Case cases[] = {
        {"wav over http", server.url("/ok.wav"), AudioDataLoadState::Loaded, ""},
        {"wav from a file URL", "file://" + World::fixturesDir() + "/audio/pcm8-mono-8k.wav",
         AudioDataLoadState::Loaded, ""},
        {"error status", server.url("/none.wav"), AudioDataLoadState::Failed, "404"},
        {"not a wav body", server.url("/page.wav"), AudioDataLoadState::Failed, "not a WAV"},
        {"unknown type", server.url("/ok.mp3"), AudioDataLoadState::Failed, "type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto download = AudioClipDownload::get(c.url, audioTypeFromUrl(c.url));
        EXPECT_EQ(download->clip(), nullptr);
        ASSERT_TRUE(waitDone(*download));
        auto clip = download->clip();
        // A failed download yields a clip too, named after its URL, so callers must look at
        // loadState and not at null.
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.url);
        EXPECT_EQ(clip->loadState(), c.state) << download->error();
        if (c.state == AudioDataLoadState::Failed) {
            EXPECT_NE(download->error().find(c.reason), std::string::npos) << download->error();
            EXPECT_NE(download->error().find(c.url), std::string::npos) << download->error();
        }
    }
}

TEST(AudioClipDownload, TimesOutOnAServerThatNeverAnswers) {
    NarrationServer server;
    server.put("/slow.wav", fixture("pcm16-mono-22k.wav"));
    server.hold("/slow.wav");
    WebRequestOptions options;
    // The server accepts the request but holds the answer, so the short overall timeout has to end
    // it, well within waitDone's five seconds.
    options.connectTimeout = 2;
    options.timeout = 0.2;
    auto download = AudioClipDownload::get(server.url("/slow.wav"), AudioType::Wav, options);
    ASSERT_TRUE(waitDone(*download));
    EXPECT_EQ(download->clip()->loadState(), AudioDataLoadState::Failed);
    EXPECT_NE(download->error().find("timed out"), std::string::npos) << download->error();
    // Lets the held request go before the server is destroyed at the end of the scope.
    server.release("/slow.wav");
}
