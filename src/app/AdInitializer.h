#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/services/AdHolder.h"
#include "platform/services/AdRequest.h"
#include "platform/services/AdTypes.h"

namespace sanctuary {

class AdsProvider;
class BannerView;
class InterstitialAd;

// Shows a banner at the bottom of the screen for as long as its scene lives and
// requests an interstitial once `MaxClicksBetweenAds` clicks have been counted
// (the info-dot selectors add to `currClicksBetweenAds` of the component on the
// scene object named "AdInitializer"). The interstitial is shown as soon as it
// has loaded. Ad units come from the settings `bannerAdUnitId` and
// `interstitialAdUnitId`; every request carries the extra "color_bg" = "9B30FF".
//
// The ads provider reports on its own thread; the four Handle* handlers are
// posted from there to the main thread (Runtime::post) and run at the frame's
// posted-work point, only while this component lives.
class AdInitializer : public Behaviour, public AdHolder {
    SANCTUARY_COMPONENT(AdInitializer)
public:
    static constexpr int MaxClicksBetweenAds = 5;

    // The banner, made before the first frame; kept for the component's life.
    std::shared_ptr<BannerView> bannerView;
    // The current interstitial, or nothing; replaced at each request.
    std::shared_ptr<InterstitialAd> interstitialAd;
    // Clicks counted since the last interstitial request.
    int currClicksBetweenAds = 0;

    // Creates the bottom banner of `bannerAdUnitId` and loads it.
    void RequestBanner();
    // Destroys the current interstitial, loads a new one of `interstitialAdUnitId`
    // and restarts the click count.
    void RequestAndLoadInterstitialAd();
    // A new request with the extra "color_bg" = "9B30FF".
    AdRequest CreateAdRequest() const;
    // Destroys the current interstitial, if any.
    void DestroyInterstitialAd();

    void HandleOnBannerAdLoaded(BannerView& sender, const AdEventArgs& args);
    void HandleOnBannerAdFailedToLoad(BannerView& sender, const AdFailedToLoadEventArgs& args);
    void HandleOnIntAdLoaded(InterstitialAd& sender, const AdEventArgs& args);
    void HandleOnIntAdFailedToLoad(InterstitialAd& sender, const AdFailedToLoadEventArgs& args);

    // The ads provider this component loads from, made when it is created
    // (serving the creatives in <assets>/ads).
    AdsProvider& adsProvider() const { return *provider_; }
    // The banner and the current interstitial, for the interface's drawing
    // (listed on the runtime's AdScreen while the component is enabled).
    std::vector<std::shared_ptr<LoadableAd>> heldAds() const override;

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void ensureProvider();

    std::shared_ptr<AdsProvider> provider_;
};

}  // namespace sanctuary
