/*
 * Tests ads whose loads finish on a thread of the provider and not on the caller's. A test
 * subscribes, calls loadAd() and polls with waitFor() until a handler has set an atomic flag.
 * Plain values such as the message are written before that flag and read only after it, which
 * keeps the hand-over between the threads ordered. The other tests cover showing, closing and
 * destroying an interstitial, and loads cut off by a shutdown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/services/AdsProvider.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;
using namespace std::chrono_literals;

namespace {

// Polls every millisecond for at most five seconds. The last call of pred() decides the result, so
// a condition that comes true right at the deadline still counts.
template <class Pred>
bool waitFor(Pred pred) {
    auto end = std::chrono::steady_clock::now() + 5s;
    while (!pred() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    return pred();
}

}  // namespace

TEST(AdsProvider, LoadsReportOnTheProvidersThread) {
    auto provider = AdsProvider::create(World::assetsDir() + "/ads");
    std::atomic<bool> initialized{false};
    provider->initialize([&] { initialized = true; });

    auto banner = BannerView::create(provider, "sanctuary-banner", AdSize::banner(), AdPosition::Top);
    std::atomic<bool> reported{false};
    std::thread::id reportedOn;
    banner->OnAdLoaded.subscribe([&](BannerView& sender, const AdEventArgs&) {
        EXPECT_EQ(&sender, banner.get());
        reportedOn = std::this_thread::get_id();
        reported = true;
    });
    banner->loadAd(AdRequest::Builder().addExtra("color_bg", "123ABC").build());
    ASSERT_TRUE(waitFor([&] { return reported.load(); }));
    // Has no wait of its own: the callback of initialize() must have run by the time the first
    // load reports.
    EXPECT_TRUE(initialized);
    EXPECT_NE(reportedOn, std::this_thread::get_id());
    EXPECT_EQ(banner->creative()->backgroundColor, "123ABC");
    EXPECT_EQ(banner->creative()->headline, "Walk the sanctuary");
}

TEST(AdsProvider, BrokenCreativeFailsNamingTheFile) {
    World world;
    std::ofstream(world.dataDir() / "broken.json") << "{ not json";
    auto provider = AdsProvider::create(world.dataDir().string());
    // The ad's name picks the creative, so "broken" leads to the broken.json written above.
    auto ad = InterstitialAd::create(provider, "broken");
    std::string message;
    std::atomic<bool> failed{false};
    ad->OnAdFailedToLoad.subscribe([&](InterstitialAd&, const AdFailedToLoadEventArgs& args) {
        message = args.message;
        failed = true;
    });
    ad->loadAd(AdRequest());
    ASSERT_TRUE(waitFor([&] { return failed.load(); }));
    EXPECT_NE(message.find("broken.json"), std::string::npos) << message;
    EXPECT_FALSE(ad->show());
}

TEST(AdsProvider, InterstitialShowsOnceUntilClosedAndNeverAfterDestroy) {
    auto provider = AdsProvider::create(World::assetsDir() + "/ads");
    auto ad = InterstitialAd::create(provider, "sanctuary-interstitial");
    ad->loadAd(AdRequest());
    ASSERT_TRUE(waitFor([&] { return ad->isLoaded(); }));
    EXPECT_TRUE(ad->show());
    EXPECT_FALSE(ad->show());
    ad->close();
    // Closing makes the ad ready to show again without a new load.
    EXPECT_TRUE(ad->show());
    ad->destroy();
    EXPECT_FALSE(ad->isShowing());
    EXPECT_FALSE(ad->show());
    // Four calls before this one tried to show the ad, and only the two that returned true count.
    EXPECT_EQ(ad->timesShown(), 2);
}

TEST(AdsProvider, ShutdownDropsPendingLoadsWithoutEvents) {
    auto provider = AdsProvider::create(World::assetsDir() + "/ads");
    // Keeps the load pending when shutdown() is called. The limit of one second below shows that
    // shutdown does not sit out the wait.
    provider->setLoadLatency(10);
    auto ad = InterstitialAd::create(provider, "sanctuary-interstitial");
    std::atomic<int> events{0};
    ad->OnAdLoaded.subscribe([&](InterstitialAd&, const AdEventArgs&) { ++events; });
    ad->loadAd(AdRequest());
    auto started = std::chrono::steady_clock::now();
    provider->shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_EQ(events, 0);
    // A load after the provider is gone fails at once with a message.
    provider.reset();
    std::string message;
    ad->OnAdFailedToLoad.subscribe([&](InterstitialAd&, const AdFailedToLoadEventArgs& a) { message = a.message; });
    ad->loadAd(AdRequest());
    // Read without waiting, since this failure is raised inside loadAd() on the calling thread;
    // that is also why a plain string will do.
    EXPECT_EQ(message, "The ads provider has shut down");
}
