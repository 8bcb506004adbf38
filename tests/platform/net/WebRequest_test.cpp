/*
 * Checks background downloads against a small HTTP server that runs on a thread of the test
 * process, and against local files. A test starts a request, polls in real time until it is done,
 * and then reads the code, the body and the error. Failures arrive as error text on the finished
 * request, not as exceptions. The last test takes the path a component would use: a routine awaits
 * the request while the world is stepped, and carries on in the main thread.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/core/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/net/AudioClipRequest.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;
using namespace std::chrono_literals;

namespace {

// A web server on 127.0.0.1 with a few fixed routes; stopped by its destructor.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello, sanctuary", "text/plain");
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("it broke", "text/plain");
        });
        // Answers only after a while, but gives up early when the server stops.
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Takes up to 300 x 10 ms, about 3 seconds, which is long enough for the time-out and
            // abort tests to catch it still running. The flag is looked at every 10 ms.
            for (int i = 0; i < 300 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        // Binding here, before the thread starts, means the port is known and no longer changes
        // when a test asks for a URL.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The loop after this waits until the server is running. Without it an early request could
        // be refused, and a stop that came too soon would have no running server to end.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        // The flag comes first so that a slow answer returns early. The stop then makes the
        // listening call return, and the join waits for the thread, which must be joined before
        // its object is destroyed.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    // Atomic because the destructor sets it while a handler reads it on another thread.
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

// A loopback port nobody listens on: bound once to learn a free number, then closed.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks the system to pick a free one; getsockname then tells
    // which one it picked.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order and has to be turned into the host's order before
    // it is printed in a URL.
    return ntohs(address.sin_port);
}

// Waits in real time for the worker thread; false when it took too long.
bool waitDone(const WebRequest& request, std::chrono::milliseconds limit = 5000ms) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!request.isDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    return request.isDone();
}

}  // namespace

TEST(WebRequest, GetsBodyOfOkResponse) {
    LoopbackServer server;
    auto request = WebRequest::get(server.url("/hello"));
    ASSERT_TRUE(waitDone(*request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "hello, sanctuary");
    EXPECT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(request->url(), server.url("/hello"));
}

TEST(WebRequest, FollowsRedirectsBetweenWebAddressesOnly) {
    LoopbackServer server;
    auto moved = WebRequest::get(server.url("/moved"));
    // A web server must not be able to point the app at the device's own files.
    auto toFile = WebRequest::get(server.url("/to-file"));
    ASSERT_TRUE(waitDone(*moved));
    // Both requests were started before either wait, so they may overlap and can finish in either
    // order.
    ASSERT_TRUE(waitDone(*toFile));
    EXPECT_EQ(moved->error(), "");
    EXPECT_EQ(moved->text(), "hello, sanctuary");
    EXPECT_NE(toFile->error(), "");
    EXPECT_EQ(toFile->text(), "");

    // A secure download is never handed on to plain http (no loopback TLS here, so the choice itself).
    struct Case {
        const char* url;
        std::string allowed;
    };
    // The scheme is compared without regard to case. Starting from https narrows the list to https
    // alone, while the http and file addresses here allow both.
    for (const Case& c : {Case{"https://cdn.example/a.mp4", "https"}, Case{"HTTPS://cdn.example/a", "https"},
                          Case{"http://cdn.example/a", "http,https"}, Case{"file:///tmp/a", "http,https"}})
        EXPECT_EQ(WebClient::redirectProtocols(c.url), c.allowed) << c.url;
}

TEST(WebRequest, ReportsFailuresAsErrorText) {
    LoopbackServer server;
    struct Case {
        const char* name;
        std::string url;
        WebRequestOptions options;
        // Only a part of the message, so that the test does not hang on the full wording.
        std::string errorFragment;
        long code;
    };
    // The code is 0 where no HTTP answer arrived: refused, timed out or a scheme that is not
    // served. The body over the limit still reports 200, since the status comes before the body;
    // its 16 bytes are over the limit of 4. The time-out of 0.3 seconds is well below the 3
    // seconds of the slow route.
    const Case cases[] = {
        {"not found", server.url("/nowhere"), {}, "404", 404},
        {"server error keeps body", server.url("/broken"), {}, "500", 500},
        {"connect refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/hello", {}, "connect", 0},
        {"total time-out", server.url("/slow"), {.connectTimeout = 2, .timeout = 0.3}, "timed out", 0},
        {"body over the limit", server.url("/hello"), {.maxBytes = 4}, "larger than 4 bytes", 200},
        {"scheme not served", "ftp://127.0.0.1/file", {}, "ftp", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = WebRequest::get(c.url, c.options);
        ASSERT_TRUE(waitDone(*request));
        EXPECT_NE(request->error().find(c.errorFragment), std::string::npos) << request->error();
        EXPECT_EQ(request->responseCode(), c.code);
    }
    auto notFound = WebRequest::get(server.url("/nowhere"));
    ASSERT_TRUE(waitDone(*notFound));
    EXPECT_EQ(notFound->error(), "HTTP/1.1 404 Not Found");
    auto broken = WebRequest::get(server.url("/broken"));
    ASSERT_TRUE(waitDone(*broken));
    // An error status does not throw the body away, so the server's own explanation can still be
    // read.
    EXPECT_EQ(broken->text(), "it broke");
}

TEST(WebRequest, ReadsFileUrlsAndLocalPaths) {
    World world;
    // A space and a percent sign must survive the trip into a file URL.
    auto path = (world.dataDir() / "narration 100%.wav").string();
    // The length is given because the data holds zero bytes; without it the string would end after
    // the four letters.
    std::ofstream(path, std::ios::binary) << std::string("RIFF\0\0", 6);
    std::ofstream(world.dataDir() / "plain.txt") << "plain";

    auto byUrl = WebRequest::get("file://" + (world.dataDir() / "plain.txt").string());
    // A bare path is accepted as well as a file URL, and the audio type is worked out by a
    // separate call and passed in.
    auto byPath = AudioClipRequest::get(path, audioTypeFromUrl(path));
    auto missing = WebRequest::get((world.dataDir() / "absent.txt").string());
    ASSERT_TRUE(waitDone(*byPath));
    ASSERT_TRUE(waitDone(*missing));
    ASSERT_TRUE(waitDone(*byUrl));

    EXPECT_EQ(byUrl->text(), "plain");
    EXPECT_EQ(byPath->error(), "");
    // All six bytes must arrive, the two zeros included, so the body cannot have been handled as a
    // C string.
    EXPECT_EQ(byPath->bytes(), (std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0}));
    EXPECT_EQ(byPath->audioType(), AudioType::Wav);
    EXPECT_NE(missing->error(), "");
    EXPECT_TRUE(missing->bytes().empty());
}

TEST(WebRequest, AbortEndsARunningTransferAtOnce) {
    LoopbackServer server;
    auto request = WebRequest::get(server.url("/slow"));
    // Gives the transfer time to get under way, so the abort meets a running request and not one
    // that is still waiting to start.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(request->isDone());
    auto started = std::chrono::steady_clock::now();
    request->abort();
    ASSERT_TRUE(waitDone(*request, 1000ms));
    // The slow route would need about 3 seconds, so finishing within one shows that the abort
    // ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1000ms);
    EXPECT_EQ(request->error(), "Request aborted");

    // Dropping a request in flight must not disturb the ones still running.
    auto dropped = WebRequest::get(server.url("/slow"));
    auto kept = WebRequest::get(server.url("/hello"));
    // Gives up the test's handle while the slow request is still under way; the other one must
    // still finish with its own body.
    dropped.reset();
    ASSERT_TRUE(waitDone(*kept));
    EXPECT_EQ(kept->text(), "hello, sanctuary");
}

TEST(AudioClipRequest, TypeComesFromThePathExtension) {
    // The query and the fragment are cut off before the extension is read, and capitals make no
    // difference.
    EXPECT_EQ(audioTypeFromUrl("http://127.0.0.1/a/b.WAV?x=1#t"), AudioType::Wav);
    // The extension here belongs to a folder, not to the last part of the path, so it does not
    // count.
    EXPECT_EQ(audioTypeFromUrl("http://127.0.0.1/a.wav/b"), AudioType::Unknown);
    EXPECT_EQ(audioTypeFromUrl("http://127.0.0.1/b.mp3"), AudioType::Unknown);
}

namespace {

// Notes down what the routine sees when it resumes, so that the test can check it afterwards from
// outside.
struct Fetcher : Behaviour {
    SANCTUARY_COMPONENT(Fetcher)
public:
    std::string url;
    std::string body;
    // Zero also means that the routine has not resumed yet; the test's loop waits for it to
    // change.
    uint64_t resumedFrame = 0;
    bool sawDone = false;
    std::thread::id resumedOn;

    Routine fetch() {
        // The local handle lives in the coroutine's frame, so the request stays alive while the
        // routine is suspended and can still be read afterwards.
        auto request = WebRequest::get(url);
        co_await request;
        sawDone = request->isDone();
        body = request->text();
        resumedFrame = runtime().time().frameCount();
        resumedOn = std::this_thread::get_id();
    }
};

}  // namespace

TEST(WebRequest, RoutineResumesOnTheMainThreadOnceDone) {
    LoopbackServer server;
    World world;
    auto& fetcher = world.entity("Fetcher").addComponent<Fetcher>();
    // Set before the routine is started, since its body reads the URL when it makes the request.
    fetcher.url = server.url("/hello");
    fetcher.startRoutine(fetcher.fetch());

    auto end = std::chrono::steady_clock::now() + 5s;
    // Both parts of the loop are needed: the steps let the routine resume, and the short sleep
    // gives the download real time to finish.
    while (fetcher.resumedFrame == 0 && std::chrono::steady_clock::now() < end) {
        world.step();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_NE(fetcher.resumedFrame, 0u);
    EXPECT_TRUE(fetcher.sawDone);
    EXPECT_EQ(fetcher.body, "hello, sanctuary");
    // The test's own thread is the one that steps the world, so the routine must have resumed
    // there and not on the thread that did the download.
    EXPECT_EQ(fetcher.resumedOn, std::this_thread::get_id());
}
