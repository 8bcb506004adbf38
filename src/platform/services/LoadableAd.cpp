/*
 * Runs the load shared by the ad types: beginLoad moves the state to Loading, hands the request to
 * the provider and settles the state when the answer comes. The provider is held weakly, so an ad
 * doesn't keep it alive.
 */
#include "platform/services/LoadableAd.h"

#include "platform/services/AdsProvider.h"

namespace sanctuary {

LoadableAd::LoadableAd(std::shared_ptr<AdsProvider> provider, std::string adUnitId)
    : provider_(provider), adUnitId_(std::move(adUnitId)) {}

void LoadableAd::beginLoad(AdFormat format, const AdRequest& request,
                           std::function<void(const std::string& error)> report) {
    if (isDestroyed()) return;
    auto provider = provider_.lock();
    if (!provider) {
        state_.store(State::Failed);
        report("The ads provider has shut down");
        return;
    }
    state_.store(State::Loading);
    provider->load(format, adUnitId_, request,
                   [this, report = std::move(report)](std::shared_ptr<const AdCreative> creative, const std::string& error) {
                       if (isDestroyed()) return;
                       // Stored before the state, so a thread that sees Loaded also finds the
                       // creative. An answer without one keeps the previous creative.
                       if (creative) creative_.store(std::move(creative));
                       state_.store(error.empty() ? State::Loaded : State::Failed);
                       report(error);
                   });
}

}  // namespace sanctuary
