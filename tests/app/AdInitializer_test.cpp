/*
 * Runs an AdInitializer inside a test world and checks its banner, its click-driven interstitials
 * and what happens when loads fail or the component goes away. The Ads fixture loads the settings,
 * make adds the component, and the tests then step frames by hand; whatever a test changes before
 * the first step is in place when the banner is requested. Tests raise currClicksBetweenAds and
 * read the log, the ad objects, the served requests or the drawn quads. Loads finish on another
 * thread, so waits for a result go through stepUntil.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/AdInitializer.h"
#include "platform/core/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/services/AdsProvider.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/UiRenderer.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// A world with the shipped settings and an "AdInitializer" object, created on
// the first frame so that a test can change settings before.
struct Ads {
    World world;
    // Null until make has run; clicks dereferences it, so make has to come first.
    AdInitializer* ads = nullptr;

    Ads() { world.engine().settings().loadFile(World::assetsDir() + "/settings.json", world.engine().log()); }

    AdInitializer& make() {
        ads = &world.entity("AdInitializer").addComponent<AdInitializer>();
        return *ads;
    }
    // Steps frames until `done` holds; loads finish on the provider's thread in real time.
    bool stepUntil(const std::function<bool()>& done) {
        // A limit in real time, so a load that never finishes fails the test instead of hanging
        // it.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world.step();
            // Gives the provider's thread time to work between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, because the last step may have met the condition just as the time ran
        // out.
        return done();
    }
    bool logged(const std::string& fragment) {
        return stepUntil([&] { return world.log().containsFragment(fragment); });
    }
    // Requests are recognised by their log line, so a change to its wording would make this count
    // 0.
    int requests() { return world.log().count("Requesting Interstitial Ad."); }
    // Raises the counter directly, without any input event; a frame has to be stepped before the
    // component reacts.
    void clicks(int n) { ads->currClicksBetweenAds += n; }
};

}  // namespace

TEST(AdInitializer, BannerLoadsAtTheBottomBeforeTheFirstFrame) {
    Ads a;
    a.make();
    a.world.step();
    EXPECT_TRUE(a.world.log().contains("Detected android"));
    ASSERT_NE(a.ads->bannerView, nullptr);
    EXPECT_EQ(a.ads->bannerView->adUnitId(), "sanctuary-banner");
    EXPECT_EQ(a.ads->bannerView->position(), AdPosition::Bottom);
    EXPECT_EQ(a.ads->bannerView->size(), AdSize::banner());

    ASSERT_TRUE(a.logged("Banner loaded"));
    EXPECT_TRUE(a.ads->bannerView->isShowing());
    ASSERT_NE(a.ads->bannerView->creative(), nullptr);
    // The request's colour extra wins over the creative's own background.
    EXPECT_EQ(a.ads->bannerView->creative()->backgroundColor, "9B30FF");
    // Loading the banner must not bring an interstitial with it.
    EXPECT_EQ(a.requests(), 0);
}

TEST(AdInitializer, FifthClickRequestsOneInterstitialWhichShowsOnceLoaded) {
    Ads a;
    a.make();
    a.world.step();
    // One click short of the limit, so three frames pass without a request.
    a.clicks(4);
    a.world.step(3);
    EXPECT_EQ(a.requests(), 0);

    a.clicks(1);
    a.world.step();
    EXPECT_EQ(a.requests(), 1);
    // The counter is back at 0 in the same frame that made the request.
    EXPECT_EQ(a.ads->currClicksBetweenAds, 0);
    ASSERT_NE(a.ads->interstitialAd, nullptr);
    EXPECT_EQ(a.ads->interstitialAd->adUnitId(), "sanctuary-interstitial");

    ASSERT_TRUE(a.logged("HandleIntAdLoaded event received"));
    EXPECT_TRUE(a.ads->interstitialAd->isShowing());
    EXPECT_EQ(a.ads->interstitialAd->timesShown(), 1);
    // More frames with the counter at 0: the ad on screen must not lead to a second request.
    a.world.step(5);
    EXPECT_EQ(a.requests(), 1);
}

TEST(AdInitializer, ClicksWhileLoadingCountTowardsTheNextAd) {
    Ads a;
    // Far longer than the test runs, so the interstitial is still loading at the final check.
    a.make().adsProvider().setLoadLatency(30);
    a.world.step();
    a.clicks(5);
    a.world.step();
    a.clicks(1);
    a.world.step(3);
    EXPECT_EQ(a.requests(), 1);
    // The request used up the first five clicks, which leaves the sixth as a count of 1.
    EXPECT_EQ(a.ads->currClicksBetweenAds, 1);
    EXPECT_FALSE(a.ads->interstitialAd->isLoaded());
}

TEST(AdInitializer, NewRequestDestroysThePreviousInterstitial) {
    Ads a;
    // Leaves time for the second request to arrive while the first ad is still loading.
    a.make().adsProvider().setLoadLatency(0.2);
    a.world.step();
    a.clicks(5);
    a.world.step();
    // A copy of the pointer, so the first ad can still be examined after the component has
    // replaced it.
    auto first = a.ads->interstitialAd;
    a.clicks(5);
    a.world.step();
    EXPECT_EQ(a.requests(), 2);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_NE(a.ads->interstitialAd, first);

    // Only the current one reports and is shown; the replaced one stays off screen.
    ASSERT_TRUE(a.logged("HandleIntAdLoaded event received"));
    ASSERT_TRUE(a.stepUntil([&] { return a.ads->interstitialAd->isShowing(); }));
    EXPECT_EQ(first->timesShown(), 0);
    EXPECT_EQ(a.world.log().count("HandleIntAdLoaded event received"), 1);
}

TEST(AdInitializer, CountPastTheLimitWhileInactiveStillRequestsOnReturn) {
    Ads a;
    a.make();
    a.world.step();
    a.ads->entity().setActive(false);
    // Takes the counter past 5 while no update looks at it: a check for exactly 5 would miss it on
    // return. The reset then goes to 0, not to the 2 left over.
    a.clicks(7);
    a.world.step(3);
    EXPECT_EQ(a.requests(), 0);
    a.ads->entity().setActive(true);
    a.world.step();
    EXPECT_EQ(a.requests(), 1);
    EXPECT_EQ(a.ads->currClicksBetweenAds, 0);
}

TEST(AdInitializer, LoadFailuresAreLoggedWithTheirMessageAndNotRetried) {
    struct Case {
        const char* name;
        std::string bannerId;
        std::string interstitialId;
        std::string bannerMessage;
        std::string interstitialMessage;
    };
    // The rows cover two unknown ids, then an id with a path beside an empty one, then the two
    // valid ids swapped so that each finds a creative of the other format.
    const Case cases[] = {
        {"missing creative", "no-such-banner", "no-such-interstitial", "No creative for ad unit \"no-such-banner\"",
         "No creative for ad unit \"no-such-interstitial\""},
        {"id leaving the folder", "../settings", "", "Invalid ad unit id \"../settings\"", "No ad unit id given"},
        {"wrong format", "sanctuary-interstitial", "sanctuary-banner",
         "The creative of ad unit \"sanctuary-interstitial\" is of format interstitial, not banner",
         "The creative of ad unit \"sanctuary-banner\" is of format banner, not interstitial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads a;
        // Replaces the ids loaded by the fixture, before the component exists to read them.
        a.world.engine().settings().set("bannerAdUnitId", c.bannerId);
        a.world.engine().settings().set("interstitialAdUnitId", c.interstitialId);
        a.make();
        a.world.step();
        a.clicks(5);
        ASSERT_TRUE(a.logged("HandleFailedToReceiveBannerAd event received with message: " + c.bannerMessage));
        ASSERT_TRUE(a.logged("HandleFailedToReceiveIntAd event received with message: " + c.interstitialMessage));
        EXPECT_FALSE(a.ads->bannerView->isShowing());
        EXPECT_FALSE(a.ads->interstitialAd->isShowing());
        // Ten further frames give a retry the chance to show up; the count has to stay at 1.
        a.world.step(10);
        EXPECT_EQ(a.requests(), 1);
        EXPECT_FALSE(a.world.log().containsFragment("Banner loaded"));
    }
}

TEST(AdInitializer, EveryRequestCarriesTheColourExtra) {
    Ads a;
    a.make();
    a.world.step();
    for (int round = 0; round < 2; ++round) {
        a.clicks(5);
        a.world.step();
    }
    auto served = a.ads->adsProvider().servedRequests();
    // One banner plus two rounds of five clicks: 1 + 2 = 3 requests.
    ASSERT_EQ(served.size(), 3u);
    EXPECT_EQ(served[0].format, AdFormat::Banner);
    for (const auto& request : served) {
        SCOPED_TRACE(request.adUnitId);
        EXPECT_EQ(request.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    }
    EXPECT_EQ(a.ads->CreateAdRequest().extra("color_bg"), "9B30FF");
}

TEST(AdInitializer, DestroyedWhileLoadingNoHandlerRunsAfterwards) {
    Ads a;
    a.make().adsProvider().setLoadLatency(0.05);
    a.world.step();
    a.clicks(5);
    a.world.step();
    a.world.engine().destroy(a.ads->entity());
    a.world.step();
    // Three times the load latency, so both loads would have finished by now; the step after it
    // would let a late handler run and log.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    a.world.step();
    EXPECT_FALSE(a.world.log().containsFragment("Banner loaded"));
    EXPECT_FALSE(a.world.log().containsFragment("HandleIntAdLoaded"));
}

// What a user sees: the loaded banner drawn over the interface on the request's
// purple, the interstitial over everything once shown; a disabled component's
// ads leave the screen.
TEST(AdInitializer, ItsAdsAreDrawnWhileItIsEnabled) {
    Ads a;
    a.make();
    a.world.step();
    ASSERT_TRUE(a.logged("Banner loaded"));
    UiRenderer renderer(a.world.engine());
    // Builds the interface anew on each call, so the result reflects the component's state at that
    // moment.
    auto quadsOf = [&](const void* owner) {
        std::vector<UiQuad> out;
        for (const UiQuad& q : renderer.build(1920, 1080).quads())
            if (q.owner == owner) out.push_back(q);
        return out;
    };
    const std::vector<UiQuad> banner = quadsOf(a.ads->bannerView.get());
    ASSERT_FALSE(banner.empty());
    EXPECT_EQ(banner[0].rect.y, 0);
    // 9B is the red byte of the request's colour 9B30FF: 155 / 255, about 0.608.
    EXPECT_NEAR(banner[0].color.r, 0x9B / 255.0f, 1e-5);

    a.clicks(5);
    ASSERT_TRUE(a.logged("HandleIntAdLoaded event received"));
    const std::vector<UiQuad> full = quadsOf(a.ads->interstitialAd.get());
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full[0].rect, Rect(0, 0, 1920, 1080));

    // The ads still exist and no frame is stepped, so the very next build has to leave them out.
    a.ads->setEnabled(false);
    EXPECT_TRUE(quadsOf(a.ads->bannerView.get()).empty());
    EXPECT_TRUE(quadsOf(a.ads->interstitialAd.get()).empty());
}
