/*
 * Checks a disk cache for web downloads, mostly against a local server. A get either fetches from
 * the server or answers from the folder, and a hit may start a revalidation in the background,
 * which the tests drive to its end before they count requests or open the next run. A second cache
 * object on the same folder stands for the next run of the app. The tests also cover eviction by
 * size, recovery from half-written files and file URLs, which are not cached.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/WebCache.h"
#include "support/NarrationServer.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::NarrationServer;
using sanctuary::test::World;
using namespace std::chrono_literals;

namespace {

template <class Op>
bool waitDone(const Op& op, std::chrono::milliseconds limit = 5000ms) {
    // A steady clock keeps the limit right even when the system time is changed. The final state
    // is asked for again at the end, so an operation that finishes just at the limit still counts
    // as done.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!op.isDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    return op.isDone();
}

// Copies by range, so zero bytes in a body do not end the string early.
std::string text(const CachedWebRequest& r) { return std::string(r.bytes().begin(), r.bytes().end()); }

// A cache in its own temporary folder, removed afterwards.
struct CacheFolder {
    // The process id and the test name keep tests that run side by side out of each other's
    // folders. The name comes from the running test, so this type can only be created inside one.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("sanctuary-webcache-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    CacheFolder() { std::filesystem::remove_all(path); }
    // The tests declare the folder before the caches that use it, so the caches are destroyed
    // first and the files go last.
    ~CacheFolder() { std::filesystem::remove_all(path); }
};

// Drives the cache's background work until it is idle.
void settle(WebCache& cache) {
    // Gives up quietly after five seconds; the checks that follow then fail, and the test does not
    // hang.
    auto end = std::chrono::steady_clock::now() + 5000ms;
    while (cache.revalidating() && std::chrono::steady_clock::now() < end) {
        cache.update();
        std::this_thread::sleep_for(1ms);
    }
}

}  // namespace

TEST(WebCache, AMissIsFetchedAndStoredAndAHitIsServedAtOnce) {
    NarrationServer server;
    server.put("/a.wav", "first body");
    CacheFolder folder;
    // The cap of 1 MiB is far above these small bodies, so eviction plays no part here.
    WebCache cache(folder.path.string(), 1 << 20);

    auto miss = cache.get(server.url("/a.wav"));
    ASSERT_TRUE(waitDone(*miss));
    EXPECT_FALSE(miss->fromCache());
    EXPECT_EQ(text(*miss), "first body");
    EXPECT_TRUE(cache.contains(server.url("/a.wav")));

    // A second cache on the same folder (the next run) answers from disk at once.
    WebCache next(folder.path.string(), 1 << 20);
    auto hit = next.get(server.url("/a.wav"));
    // There is no wait before this check: a hit must be complete when get returns.
    EXPECT_TRUE(hit->isDone());
    EXPECT_TRUE(hit->fromCache());
    EXPECT_EQ(text(*hit), "first body");
    EXPECT_EQ(hit->error(), "");
}

TEST(WebCache, HitsAreRevalidatedWithTheValidatorsOncePerRun) {
    NarrationServer server;
    server.put("/a.wav", "first body");
    CacheFolder folder;
    WebCache cache(folder.path.string(), 1 << 20);
    auto miss = cache.get(server.url("/a.wav"));
    ASSERT_TRUE(waitDone(*miss));
    // The result is thrown away; the call is there to read the body, as the tests do before they
    // rely on a stored entry.
    text(*miss);

    // Unchanged: the server answers 304 to the ETag and the entry stays.
    auto hit = cache.get(server.url("/a.wav"));
    EXPECT_TRUE(hit->fromCache());
    settle(cache);
    EXPECT_EQ(server.notModified("/a.wav"), 1);
    cache.get(server.url("/a.wav"));
    settle(cache);
    // The two requests are the first fetch and the one revalidation. The third get was a hit in
    // the same run and added none.
    EXPECT_EQ(server.requests("/a.wav"), 2) << "one revalidation per run";

    // Changed on the server: the next run still hears the cached body at once,
    // and the one after hears the new one.
    server.put("/a.wav", "second body");
    {
        // The block ends this run before the next one opens the folder. The old body is read
        // first, and settling then brings in the new one for the run after.
        WebCache run2(folder.path.string(), 1 << 20);
        auto stale = run2.get(server.url("/a.wav"));
        EXPECT_EQ(text(*stale), "first body");
        settle(run2);
    }
    WebCache run3(folder.path.string(), 1 << 20);
    auto fresh = run3.get(server.url("/a.wav"));
    EXPECT_TRUE(fresh->fromCache());
    EXPECT_EQ(text(*fresh), "second body");
}

TEST(WebCache, ServesFromDiskWithTheServerGone) {
    CacheFolder folder;
    // Kept outside the block, because the server that makes the URL is gone by the time it is used
    // again.
    std::string url;
    {
        NarrationServer server;
        server.put("/a.wav", "kept body");
        url = server.url("/a.wav");
        WebCache cache(folder.path.string(), 1 << 20);
        auto miss = cache.get(url);
        ASSERT_TRUE(waitDone(*miss));
        text(*miss);
    }
    WebCache offline(folder.path.string(), 1 << 20);
    auto hit = offline.get(url);
    EXPECT_TRUE(hit->isDone());
    EXPECT_EQ(text(*hit), "kept body");
    settle(offline);
    // The failed revalidation keeps the entry.
    EXPECT_TRUE(offline.contains(url));
    // A URL never fetched fails as the network does.
    auto never = offline.get(url + "?other");
    ASSERT_TRUE(waitDone(*never));
    EXPECT_NE(never->error(), "");
    EXPECT_FALSE(offline.contains(url + "?other"));
}

TEST(WebCache, ErrorAnswersAreNotStored) {
    NarrationServer server;
    CacheFolder folder;
    WebCache cache(folder.path.string(), 1 << 20);
    auto missing = cache.get(server.url("/missing.wav"));
    ASSERT_TRUE(waitDone(*missing));
    // A 404 is a finished request with a code to read, but its body must not be kept as if it were
    // the file.
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_FALSE(cache.contains(server.url("/missing.wav")));
}

TEST(WebCache, EvictsTheLeastRecentlyUsedEntriesOverTheCap) {
    NarrationServer server;
    // The body is the letter after the slash, repeated 100 times, so each file weighs exactly 100
    // bytes.
    for (const char* p : {"/a.wav", "/b.wav", "/c.wav"}) server.put(p, std::string(100, p[1]));
    CacheFolder folder;
    // Room for two bodies of 100 bytes but not for three.
    WebCache cache(folder.path.string(), 250);
    for (const char* p : {"/a.wav", "/b.wav"}) {
        auto r = cache.get(server.url(p));
        ASSERT_TRUE(waitDone(*r));
        text(*r);
    }
    // Using a makes b the least recently used one.
    cache.get(server.url("/a.wav"));
    // Storing c would make 300 bytes, so b, the entry unused for longest, goes and 200 remain.
    auto c = cache.get(server.url("/c.wav"));
    ASSERT_TRUE(waitDone(*c));
    text(*c);
    EXPECT_TRUE(cache.contains(server.url("/a.wav")));
    EXPECT_FALSE(cache.contains(server.url("/b.wav")));
    EXPECT_TRUE(cache.contains(server.url("/c.wav")));
    EXPECT_LE(cache.totalBytes(), 250u);
    settle(cache);

    // The order survives a restart; a smaller cap evicts at once.
    WebCache next(folder.path.string(), 250);
    // The folder holds a and c, 200 bytes in all. With a cap of 150 the older one, a, has to go,
    // which leaves 100.
    next.setMaxBytes(150);
    EXPECT_FALSE(next.contains(server.url("/a.wav")));
    EXPECT_TRUE(next.contains(server.url("/c.wav")));
    // A body larger than the cap is served but not kept.
    next.setMaxBytes(50);
    // This entry was evicted earlier, so the body comes from the server; its 100 bytes are over
    // the cap of 50.
    auto big = next.get(server.url("/b.wav"));
    ASSERT_TRUE(waitDone(*big));
    EXPECT_EQ(text(*big).size(), 100u);
    EXPECT_FALSE(next.contains(server.url("/b.wav")));
}

TEST(WebCache, ACutWriteLeavesNoEntry) {
    NarrationServer server;
    // The two bodies start with different letters so that the loop below can tell their files
    // apart by the first byte.
    server.put("/a.wav", std::string(1000, 'x'));
    server.put("/b.wav", std::string(1000, 'y'));
    CacheFolder folder;
    {
        WebCache cache(folder.path.string(), 1 << 20);
        for (const char* p : {"/a.wav", "/b.wav"}) {
            auto r = cache.get(server.url(p));
            ASSERT_TRUE(waitDone(*r));
            text(*r);
        }
    }
    // A crash mid-write: a's body cut short, b's metadata never written, a stray temporary file.
    std::filesystem::path aBody, bMeta;
    // Finds the files by extension and contents, so the test need not know how the cache derives a
    // file name from a URL. The metadata file shares its name with the body and differs only in
    // the extension.
    for (auto& item : std::filesystem::directory_iterator(folder.path)) {
        std::ifstream in(item.path(), std::ios::binary);
        char first = 0;
        in.get(first);
        if (item.path().extension() == ".body" && first == 'x') aBody = item.path();
        if (item.path().extension() == ".body" && first == 'y') bMeta = std::filesystem::path(item.path()).replace_extension(".meta");
    }
    ASSERT_FALSE(aBody.empty());
    ASSERT_FALSE(bMeta.empty());
    std::filesystem::resize_file(aBody, 400);
    std::filesystem::remove(bMeta);
    // The unnamed stream closes at the end of the statement, so the stray file is on disk before
    // the cache opens the folder.
    std::ofstream(folder.path / "0123456789abcdef.body.tmp-999") << "half";

    WebCache next(folder.path.string(), 1 << 20);
    EXPECT_FALSE(next.contains(server.url("/a.wav")));
    EXPECT_FALSE(next.contains(server.url("/b.wav")));
    // Cut or orphaned files must not count towards the total, or they would use up the cap.
    EXPECT_EQ(next.totalBytes(), 0u);
    // Nothing of the cut writes is left behind, and a new fetch fills the entry again.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    auto again = next.get(server.url("/a.wav"));
    ASSERT_TRUE(waitDone(*again));
    EXPECT_EQ(text(*again), std::string(1000, 'x'));
    EXPECT_TRUE(next.contains(server.url("/a.wav")));
}

TEST(WebCache, FileUrlsBypassTheCache) {
    CacheFolder folder;
    WebCache cache(folder.path.string(), 1 << 20);
    std::string url = "file://" + World::fixturesDir() + "/audio/pcm8-mono-8k.wav";
    auto r = cache.get(url);
    ASSERT_TRUE(waitDone(*r));
    EXPECT_EQ(r->error(), "");
    EXPECT_FALSE(r->bytes().empty());
    EXPECT_FALSE(cache.contains(url));
    // The helper only removes the folder and never creates it, so this shows that the cache did
    // not create it either, neither when it was opened nor for a file URL.
    EXPECT_FALSE(std::filesystem::exists(folder.path));
}
