#include "app/AdInitializer.h"

#include "platform/core/Settings.h"
#include "platform/core/Runtime.h"
#include "platform/scene/AssetStore.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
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

std::vector<std::shared_ptr<LoadableAd>> AdInitializer::heldAds() const { return {bannerView, interstitialAd}; }

void AdInitializer::ensureProvider() {
    // Both are set once, before the provider thread can call a handler.
    if (provider_) return;
    log_ = &runtime().log();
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

void AdInitializer::RequestBanner() {
    ensureProvider();
    log_->info("Detected android");
    // One banner on screen: a repeated request replaces the old one.
    if (bannerView) bannerView->destroy();
    bannerView = BannerView::create(provider_, runtime().settings().get("bannerAdUnitId"), AdSize::banner(),
                                    AdPosition::Bottom);
    AdRequest request = CreateAdRequest();
    bannerView->OnAdLoaded.subscribe([this](BannerView& s, const AdEventArgs& a) { HandleOnBannerAdLoaded(s, a); });
    bannerView->OnAdFailedToLoad.subscribe(
        [this](BannerView& s, const AdFailedToLoadEventArgs& a) { HandleOnBannerAdFailedToLoad(s, a); });
    bannerView->loadAd(request);
}

void AdInitializer::RequestAndLoadInterstitialAd() {
    ensureProvider();
    log_->info("Requesting Interstitial Ad.");
    DestroyInterstitialAd();
    interstitialAd = InterstitialAd::create(provider_, runtime().settings().get("interstitialAdUnitId"));
    interstitialAd->OnAdLoaded.subscribe([this](InterstitialAd& s, const AdEventArgs& a) { HandleOnIntAdLoaded(s, a); });
    interstitialAd->OnAdFailedToLoad.subscribe(
        [this](InterstitialAd& s, const AdFailedToLoadEventArgs& a) { HandleOnIntAdFailedToLoad(s, a); });
    interstitialAd->loadAd(CreateAdRequest());
    currClicksBetweenAds = 0;
}

void AdInitializer::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->destroy();
    interstitialAd.reset();
}

void AdInitializer::HandleOnBannerAdLoaded(BannerView&, const AdEventArgs&) { log_->info("Banner loaded"); }

void AdInitializer::HandleOnBannerAdFailedToLoad(BannerView&, const AdFailedToLoadEventArgs& args) {
    log_->warning("HandleFailedToReceiveBannerAd event received with message: {0}", args.message);
}

void AdInitializer::HandleOnIntAdLoaded(InterstitialAd& sender, const AdEventArgs&) {
    log_->info("HandleIntAdLoaded event received");
    // The ad that reported, not the field: the main thread may be replacing the field
    // right now, and a replaced (destroyed) ad refuses to show.
    sender.show();
}

void AdInitializer::HandleOnIntAdFailedToLoad(InterstitialAd&, const AdFailedToLoadEventArgs& args) {
    log_->warning("HandleFailedToReceiveIntAd event received with message: {0}", args.message);
}

}  // namespace sanctuary
