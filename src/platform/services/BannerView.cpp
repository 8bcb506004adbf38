/*
 * Builds banners and turns the outcome of a load, run by the LoadableAd base, into one of two
 * events.
 */
#include "platform/services/BannerView.h"

namespace sanctuary {

BannerView::BannerView(std::shared_ptr<AdsProvider> provider, std::string adUnitId, AdSize size, AdPosition position)
    : LoadableAd(std::move(provider), std::move(adUnitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::create(std::shared_ptr<AdsProvider> provider, std::string adUnitId, AdSize size,
                                               AdPosition position) {
    // The constructor is private, out of reach of std::make_shared, hence the plain new. The
    // shared_ptr made here is what lets loadAd call shared_from_this.
    return std::shared_ptr<BannerView>(new BannerView(std::move(provider), std::move(adUnitId), size, position));
}

void BannerView::loadAd(const AdRequest& request) {
    // The report keeps the banner alive until the provider has answered.
    beginLoad(AdFormat::Banner, request, [self = shared_from_this()](const std::string& error) {
        // An empty error text means success.
        if (error.empty())
            self->OnAdLoaded.raise(*self, AdEventArgs{});
        else
            self->OnAdFailedToLoad.raise(*self, AdFailedToLoadEventArgs{error});
    });
}

}  // namespace sanctuary
