#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/services/LoadableAd.h"

namespace sanctuary {

// A full-screen advertisement: loaded once, then shown on request until closed.
class InterstitialAd : public LoadableAd, public std::enable_shared_from_this<InterstitialAd> {
public:
    // An interstitial of `adUnitId` from `provider`.
    static std::shared_ptr<InterstitialAd> create(std::shared_ptr<AdsProvider> provider, std::string adUnitId);

    // Raised on the provider's thread when a load has finished.
    Event<InterstitialAd&, const AdEventArgs&> OnAdLoaded;
    Event<InterstitialAd&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;

    void loadAd(const AdRequest& request);
    // Puts the loaded ad on screen; false (nothing shown) when it is not loaded,
    // already showing or destroyed. Any thread.
    bool show();
    // The user dismissed the ad.
    void close() { showing_.store(false); }
    bool isShowing() const { return showing_.load() && !isDestroyed(); }
    // Times the ad has been put on screen.
    int timesShown() const { return shown_.load(); }

    void destroy() override;

private:
    InterstitialAd(std::shared_ptr<AdsProvider> provider, std::string adUnitId);

    std::atomic<bool> showing_{false};
    std::atomic<int> shown_{0};
};

}  // namespace sanctuary
