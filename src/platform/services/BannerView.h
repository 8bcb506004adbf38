#pragma once

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/services/LoadableAd.h"

namespace sanctuary {

// A banner advertisement at a fixed place on the screen. Once loaded it is
// displayed until hidden or destroyed; no show call is needed.
class BannerView : public LoadableAd, public std::enable_shared_from_this<BannerView> {
public:
    // A banner of `adUnitId` from `provider`, `size` large, at `position`.
    static std::shared_ptr<BannerView> create(std::shared_ptr<AdsProvider> provider, std::string adUnitId,
                                              AdSize size, AdPosition position);

    // Raised on the provider's thread when a load has finished.
    Event<BannerView&, const AdEventArgs&> OnAdLoaded;
    Event<BannerView&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;

    // Loads (or reloads) the banner with `request`.
    void loadAd(const AdRequest& request);
    // A loaded banner is on screen unless hidden or destroyed.
    bool isShowing() const { return isLoaded() && !hidden_.load(); }
    void hide() { hidden_.store(true); }
    void show() { hidden_.store(false); }

    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    BannerView(std::shared_ptr<AdsProvider> provider, std::string adUnitId, AdSize size, AdPosition position);

    AdSize size_;
    AdPosition position_;
    std::atomic<bool> hidden_{false};
};

}  // namespace sanctuary
