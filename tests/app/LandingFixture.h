#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Manager.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/scene/AssetStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AuthClient.h"
#include "support/World.h"

namespace sanctuary::test {

// Records the values raised on one of Manager's bool events (main thread), for
// as long as it lives.
class BoolEventLog {
public:
    BoolEventLog() = default;
    BoolEventLog(const BoolEventLog&) = delete;
    BoolEventLog& operator=(const BoolEventLog&) = delete;
    ~BoolEventLog() {
        if (event_) event_->unsubscribe(token_);
    }
    void attach(Event<bool>& event) {
        event_ = &event;
        token_ = event.subscribe([this](bool value) { values_.push_back(value); });
    }
    const std::vector<bool>& values() const { return values_; }
    void clear() { values_.clear(); }

private:
    Event<bool>* event_ = nullptr;
    EventToken token_;
    std::vector<bool> values_;
};

// Runs frames of `world` until `condition` holds. Before each frame it waits for
// work posted to the main thread (the sign-in client's reports), so the frames it
// runs are the ones that carry the reports. False when `timeout` of real time
// passes first.
inline bool stepUntil(World& world, const std::function<bool()>& condition,
                      std::chrono::steady_clock::duration timeout = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::shared_ptr<MainThreadQueue> queue = world.engine().mainThreadQueue();
    while (!condition()) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        if (queue->waitForWork(left)) world.step();
    }
    return true;
}

// Waits (running no frame) until work has been posted to the world's main thread.
inline bool workPosted(World& world, std::chrono::steady_clock::duration timeout = std::chrono::seconds(30)) {
    return world.engine().mainThreadQueue()->waitForWork(timeout);
}

// Each test is a fresh run of the app (a fresh runtime); the process-wide
// sign-in client is shut down before and after it.
class LandingTest : public ::testing::Test {
protected:
    // Frames of 1/32 s add up exactly, so timed waits end on the frame they name.
    explicit LandingTest(float frameTime = 1.0f / 32.0f) : w(frameTime) {
        forgetTheClient();
        // Without a test service the dependency check fails at once, without traffic.
        w.engine().settings().set("authServiceUrl", "no sign-in service");
        w.engine().settings().set("homePageLink", "https://example.org/home");
    }
    ~LandingTest() override { forgetTheClient(); }

    // Shuts the process-wide sign-in client down and waits for its callbacks.
    static void forgetTheClient() { AuthClient::resetDefaultInstance(); }

    // Loads the shipped build list.
    void useShippedScenes() {
        w.engine().assets().setRoot(World::assetsDir());
        // The main scene's AdInitializer loads the shipped ad units.
        w.engine().settings().set("bannerAdUnitId", "sanctuary-banner");
        w.engine().settings().set("interstitialAdUnitId", "sanctuary-interstitial");
        ASSERT_TRUE(w.engine().scenes().loadBuildList());
    }

    bool stepUntil(const std::function<bool()>& condition) { return test::stepUntil(w, condition); }

    // Runs frames until the sign-in client's start-up has ended: its posted end
    // lowers busy, after the busy raised at creation.
    bool clientStartUpEnded(const BoolEventLog& busy) {
        return stepUntil([&] {
            const auto& values = busy.values();
            return values.size() >= 2 && values[0] && !values[1];
        });
    }

    World w;
};

}  // namespace sanctuary::test
