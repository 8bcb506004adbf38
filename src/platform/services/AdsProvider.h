#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AdRequest.h"
#include "platform/services/AdTypes.h"

namespace sanctuary {

// One ad request as the provider received it.
struct ServedAdRequest {
    std::string adUnitId;
    AdFormat format = AdFormat::Banner;
    std::map<std::string, std::string> extras;
};

// The local ad provider: serves banner and interstitial creatives from a folder
// of JSON files, one per ad unit ("<adUnitId>.json"). Loads run on the provider's
// own thread and report there; a missing or unreadable creative is a load failure
// with a message. Made with create(); ads made from it keep only a weak handle.
class AdsProvider {
public:
    // A provider serving the creatives in `creativesFolder`; its thread starts at once.
    static std::shared_ptr<AdsProvider> create(std::string creativesFolder);
    // Stops the provider thread (see shutdown()).
    ~AdsProvider();
    AdsProvider(const AdsProvider&) = delete;
    AdsProvider& operator=(const AdsProvider&) = delete;

    // Starts up; `onComplete` runs on the provider's thread. Loads need not wait for it.
    void initialize(std::function<void()> onComplete);
    bool isInitialized() const { return initialized_.load(); }

    // Seconds (real time, >= 0) every later load takes before it reports, as a
    // slow network would.
    void setLoadLatency(double seconds);

    // Ends the provider thread after the callback running now, if any; loads not
    // yet reported are dropped without an event. No callback runs afterwards.
    // Called on the owner's thread, never from a provider callback.
    void shutdown();

    // Every request received so far, oldest first. Any thread.
    std::vector<ServedAdRequest> servedRequests() const;
    const std::string& creativesFolder() const { return folder_; }

    // Result of a load: the creative, or nothing and a failure message.
    using LoadDone = std::function<void(std::shared_ptr<const AdCreative>, const std::string& error)>;
    // Queues the load of `adUnitId`'s creative; `done` runs on the provider's thread.
    // Used by BannerView and InterstitialAd.
    void load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadDone done);

    // Reads and checks the creative of an ad unit; nullptr and `error` on failure.
    std::shared_ptr<const AdCreative> readCreative(AdFormat format, const std::string& adUnitId,
                                                   const AdRequest& request, std::string& error) const;

private:
    explicit AdsProvider(std::string creativesFolder);
    void run();

    struct Job {
        std::chrono::steady_clock::time_point due;
        std::function<void()> work;
    };

    std::string folder_;
    std::atomic<bool> initialized_{false};
    std::atomic<double> latency_{0.0};

    mutable std::mutex mutex_;  // guards jobs_, served_ and stopping_
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<ServedAdRequest> served_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sanctuary
