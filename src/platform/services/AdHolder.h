#pragma once

#include <memory>
#include <vector>

namespace sanctuary {

class LoadableAd;

// Implemented by a component that keeps ads: the UI renderer draws the
// creatives of the banners and interstitials it lists while they are showing,
// and closes a showing interstitial when its close mark is tapped.
// Called on the main thread.
class AdHolder {
public:
    virtual ~AdHolder() = default;
    virtual std::vector<std::shared_ptr<LoadableAd>> heldAds() const = 0;
};

}  // namespace sanctuary
