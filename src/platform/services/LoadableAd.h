#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/AdRequest.h"
#include "platform/services/AdTypes.h"

namespace sanctuary {

class AdsProvider;

// What banner views and interstitials share: an ad unit, the provider they load
// from and their load state. The state is atomic: loads finish on the provider's
// thread while the owner reads it on the main thread.
class LoadableAd {
public:
    enum class State { Idle, Loading, Loaded, Failed };

    virtual ~LoadableAd() = default;
    LoadableAd(const LoadableAd&) = delete;
    LoadableAd& operator=(const LoadableAd&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    State state() const { return state_.load(); }
    bool isLoaded() const { return state() == State::Loaded && !isDestroyed(); }
    bool isDestroyed() const { return destroyed_.load(); }
    // The creative of the last successful load, or nullptr.
    std::shared_ptr<const AdCreative> creative() const { return creative_.load(); }

    // Takes the ad off the screen for good: no later load reports and show does nothing.
    virtual void destroy() { destroyed_.store(true); }

protected:
    LoadableAd(std::shared_ptr<AdsProvider> provider, std::string adUnitId);
    // Sends the load to the provider; `report` runs on the provider's thread after the
    // state is set, unless the ad was destroyed meanwhile. With the provider gone
    // the load fails at once, on the caller's thread.
    void beginLoad(AdFormat format, const AdRequest& request,
                   std::function<void(const std::string& error)> report);

private:
    std::weak_ptr<AdsProvider> provider_;
    std::string adUnitId_;
    std::atomic<State> state_{State::Idle};
    std::atomic<bool> destroyed_{false};
    std::atomic<std::shared_ptr<const AdCreative>> creative_;
};

}  // namespace sanctuary
