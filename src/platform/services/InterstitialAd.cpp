#include "platform/services/InterstitialAd.h"

namespace sanctuary {

InterstitialAd::InterstitialAd(std::shared_ptr<AdsProvider> provider, std::string adUnitId)
    : LoadableAd(std::move(provider), std::move(adUnitId)) {}

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::shared_ptr<AdsProvider> provider, std::string adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(provider), std::move(adUnitId)));
}

void InterstitialAd::loadAd(const AdRequest& request) {
    // The report keeps the interstitial alive until the provider has answered.
    beginLoad(AdFormat::Interstitial, request, [self = shared_from_this()](const std::string& error) {
        if (error.empty())
            self->OnAdLoaded.raise(*self, AdEventArgs{});
        else
            self->OnAdFailedToLoad.raise(*self, AdFailedToLoadEventArgs{error});
    });
}

bool InterstitialAd::show() {
    if (!isLoaded()) return false;
    bool expected = false;
    if (!showing_.compare_exchange_strong(expected, true)) return false;
    // A destroy that raced the show wins: take it off again.
    if (isDestroyed()) {
        showing_.store(false);
        return false;
    }
    shown_.fetch_add(1);
    return true;
}

void InterstitialAd::destroy() {
    LoadableAd::destroy();
    showing_.store(false);
}

}  // namespace sanctuary
