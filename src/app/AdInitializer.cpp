#include "app/AdInitializer.h"

#include "platform/core/Settings.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/scene/AssetStore.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/services/AdScreen.h"
#include "platform/services/AdsProvider.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"

namespace sanctuary {

void AdInitializer::describe(Fields& f) { f.field("currClicksBetweenAds", currClicksBetweenAds); }

void AdInitializer::operations(Operations& o) {
    o.add("RequestBanner", this, &AdInitializer::RequestBanner);
    o.add("RequestAndLoadInterstitialAd", this, &AdInitializer::RequestAndLoadInterstitialAd);
    o.add("DestroyInterstitialAd", this, &AdInitializer::DestroyInterstitialAd);
}

void AdInitializer::onCreate() { ensureProvider(); }

void AdInitializer::onEnable() {
    if (auto* screen = runtime().findService<AdScreen>()) screen->add(*this);
}

void AdInitializer::onDisable() {
    if (auto* screen = runtime().findService<AdScreen>()) screen->remove(*this);
}

std::vector<std::shared_ptr<LoadableAd>> AdInitializer::heldAds() const { return {bannerView, interstitialAd}; }

void AdInitializer::ensureProvider() {
    if (provider_) return;
    provider_ = AdsProvider::create(runtime().service<AssetStore>().resolve("ads"));
}

void AdInitializer::onStart() {
    ensureProvider();
    // The banner does not wait for the provider to finish starting up.
    provider_->initialize([] {});
    RequestBanner();
}

void AdInitializer::onUpdate() {
    // At or past the limit: a count that went by 5 while this component was not
    // running must not switch interstitials off for good.
    if (currClicksBetweenAds >= MaxClicksBetweenAds) RequestAndLoadInterstitialAd();
}

void AdInitializer::onDestroy() {
    if (bannerView) bannerView->destroy();
    DestroyInterstitialAd();
    // After this no handler runs on a component that is going away.
    if (provider_) provider_->shutdown();
}

AdRequest AdInitializer::CreateAdRequest() const { return AdRequest::Builder().addExtra("color_bg", "9B30FF").build(); }

namespace {

// A handler for an ad's event, raised on the provider's thread: it posts the
// call to the main thread, where it runs only if the component still lives.
template <class Ad, class Args>
auto onMainThread(AdInitializer& self, void (AdInitializer::*handler)(Ad&, const Args&)) {
    Runtime* runtime = &self.runtime();
    Ref<AdInitializer> target(self);
    return [runtime, target, handler](Ad& sender, const Args& args) {
        runtime->post([target, handler, ad = sender.shared_from_this(), args] {
            if (AdInitializer* live = target.get()) (live->*handler)(*ad, args);
        });
    };
}

}  // namespace

void AdInitializer::RequestBanner() {
    ensureProvider();
    runtime().log().info("Detected android");
    // One banner on screen: a repeated request replaces the old one.
    if (bannerView) bannerView->destroy();
    bannerView = BannerView::create(provider_, runtime().settings().get("bannerAdUnitId"), AdSize::banner(),
                                    AdPosition::Bottom);
    AdRequest request = CreateAdRequest();
    bannerView->OnAdLoaded.subscribe(onMainThread(*this, &AdInitializer::HandleOnBannerAdLoaded));
    bannerView->OnAdFailedToLoad.subscribe(onMainThread(*this, &AdInitializer::HandleOnBannerAdFailedToLoad));
    bannerView->loadAd(request);
}

void AdInitializer::RequestAndLoadInterstitialAd() {
    ensureProvider();
    runtime().log().info("Requesting Interstitial Ad.");
    DestroyInterstitialAd();
    interstitialAd = InterstitialAd::create(provider_, runtime().settings().get("interstitialAdUnitId"));
    interstitialAd->OnAdLoaded.subscribe(onMainThread(*this, &AdInitializer::HandleOnIntAdLoaded));
    interstitialAd->OnAdFailedToLoad.subscribe(onMainThread(*this, &AdInitializer::HandleOnIntAdFailedToLoad));
    interstitialAd->loadAd(CreateAdRequest());
    currClicksBetweenAds = 0;
}

void AdInitializer::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->destroy();
    interstitialAd.reset();
}

void AdInitializer::HandleOnBannerAdLoaded(BannerView&, const AdEventArgs&) { runtime().log().info("Banner loaded"); }

void AdInitializer::HandleOnBannerAdFailedToLoad(BannerView&, const AdFailedToLoadEventArgs& args) {
    runtime().log().warning("HandleFailedToReceiveBannerAd event received with message: {0}", args.message);
}

void AdInitializer::HandleOnIntAdLoaded(InterstitialAd& sender, const AdEventArgs&) {
    runtime().log().info("HandleIntAdLoaded event received");
    // The ad that reported, not the field: the field may have been replaced since
    // it reported, and a replaced (destroyed) ad refuses to show.
    sender.show();
}

void AdInitializer::HandleOnIntAdFailedToLoad(InterstitialAd&, const AdFailedToLoadEventArgs& args) {
    runtime().log().warning("HandleFailedToReceiveIntAd event received with message: {0}", args.message);
}

}  // namespace sanctuary
