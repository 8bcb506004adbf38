/*
 * Serves ad creatives from JSON files on one background thread. load() and initialize() append
 * jobs under the mutex and wake run(), which takes them in order, waits for each one's due time
 * and calls the job with the mutex released. A load job reads and checks its creative through
 * readCreative(), then reports the creative or an error message to its callback. shutdown() sets
 * the stop flag that ends the loop and discards what is still queued.
 */
#include "platform/services/AdsProvider.h"
#include "platform/core/FileSystem.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace sanctuary {

const char* adFormatName(AdFormat format) { return format == AdFormat::Banner ? "banner" : "interstitial"; }

namespace {

// Ad unit ids name files in the creatives folder, so they may not reach outside it.
bool validAdUnitId(const std::string& id) {
    // Refusing a leading dot rules out "." and "..", and the character set below has no path
    // separator.
    if (id.empty() || id.size() > 64 || id.front() == '.') return false;
    for (unsigned char c : id)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

bool validHexColor(const std::string& text) {
    if (text.size() != 6) return false;
    for (unsigned char c : text)
        if (!std::isxdigit(c)) return false;
    return true;
}

}  // namespace

std::shared_ptr<AdsProvider> AdsProvider::create(std::string creativesFolder) {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<AdsProvider>(new AdsProvider(std::move(creativesFolder)));
}

AdsProvider::AdsProvider(std::string creativesFolder) : folder_(std::move(creativesFolder)) {
    // Started in the constructor body, when the mutex, queue and flags that run() uses have all
    // been constructed.
    thread_ = std::thread([this] { run(); });
}

AdsProvider::~AdsProvider() { shutdown(); }

void AdsProvider::shutdown() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // The jobs are moved out here and destroyed after the lock is released, because destroying
        // a callback can run destructors of whatever it captured.
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    // From a provider callback the thread cannot wait for itself; it ends after the callback.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void AdsProvider::initialize(std::function<void()> onComplete) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    // Due at once, but still served after jobs queued earlier.
    jobs_.push_back({std::chrono::steady_clock::now(), [this, onComplete = std::move(onComplete)] {
                         initialized_.store(true);
                         if (onComplete) onComplete();
                     }});
    wake_.notify_all();
}

void AdsProvider::setLoadLatency(double seconds) { latency_.store(seconds > 0 ? seconds : 0.0); }

std::vector<ServedAdRequest> AdsProvider::servedRequests() const {
    std::lock_guard lock(mutex_);
    return served_;
}

void AdsProvider::load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadDone done) {
    // The due time is fixed when the load is queued, so a later setLoadLatency() does not affect
    // it.
    auto due = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(latency_.load()));
    std::lock_guard lock(mutex_);
    // Recorded before the stop check and before the id is validated, so refused and failing
    // requests are listed too.
    served_.push_back({adUnitId, format, request.extras()});
    if (stopping_) return;
    jobs_.push_back({due, [this, format, adUnitId, request, done = std::move(done)] {
                         std::string error;
                         auto creative = readCreative(format, adUnitId, request, error);
                         done(std::move(creative), error);
                     }});
    wake_.notify_all();
}

std::shared_ptr<const AdCreative> AdsProvider::readCreative(AdFormat format, const std::string& adUnitId,
                                                            const AdRequest& request, std::string& error) const {
    if (adUnitId.empty()) {
        error = "No ad unit id given";
        return nullptr;
    }
    if (!validAdUnitId(adUnitId)) {
        error = "Invalid ad unit id \"" + adUnitId + "\"";
        return nullptr;
    }
    const std::string path = folder_ + "/" + adUnitId + ".json";
    std::optional<std::string> text = FileSystem::readText(path);
    if (!text) {
        error = "No creative for ad unit \"" + adUnitId + "\"";
        return nullptr;
    }
    auto creative = std::make_shared<AdCreative>();
    try {
        auto json = nlohmann::json::parse(*text);
        if (!json.is_object()) throw std::runtime_error("expected a JSON object");
        const std::string kind = json.value("format", std::string());
        if (kind != "banner" && kind != "interstitial")
            throw std::runtime_error("\"format\" must be \"banner\" or \"interstitial\"");
        creative->format = kind == "banner" ? AdFormat::Banner : AdFormat::Interstitial;
        creative->adUnitId = adUnitId;
        // value() falls back to the default only when the key is absent; a value of the wrong type
        // throws and ends in the catch below as a load failure.
        creative->width = json.value("width", 0);
        creative->height = json.value("height", 0);
        creative->headline = json.value("headline", std::string());
        creative->body = json.value("body", std::string());
        creative->backgroundColor = json.value("backgroundColor", std::string("FFFFFF"));
        creative->textColor = json.value("textColor", std::string("000000"));
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return nullptr;
    }
    if (creative->format != format) {
        error = "The creative of ad unit \"" + adUnitId + "\" is of format " + adFormatName(creative->format) +
                ", not " + adFormatName(format);
        return nullptr;
    }
    // An absent or malformed colour leaves the creative's own background in place.
    if (std::string color = request.extra("color_bg"); validHexColor(color)) creative->backgroundColor = color;
    return creative;
}

void AdsProvider::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        // Jobs are served in order; a slow one holds the ones behind it, as one connection would.
        auto due = jobs_.front().due;
        // Releases the mutex while waiting and returns true only when stopping. With a latency of
        // 2 seconds, two loads queued together are both due at 2 seconds, so the second runs right
        // after the first.
        if (wake_.wait_until(lock, due, [this] { return stopping_; })) return;
        if (jobs_.empty()) continue;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked so that a callback can call load() or servedRequests(), which take the same
        // mutex.
        lock.unlock();
        job.work();
        // Destroys the callback and its captures before the mutex is taken again.
        job = {};
        lock.lock();
    }
}

}  // namespace sanctuary
