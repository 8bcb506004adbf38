#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Manager.h"
#include "platform/core/Settings.h"
#include "platform/scene/AssetStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AuthClient.h"
#include "support/World.h"

namespace sanctuary::test {

// Records the values raised on Manager's bool events, from whichever thread.
class BoolEventLog {
public:
    void attach(Event<bool>& event) {
        event.subscribe([this](bool value) {
            std::lock_guard lock(mutex_);
            values_.push_back(value);
        });
    }
    std::vector<bool> values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        values_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<bool> values_;
};

// Polls `condition` (no frames run meanwhile) until it holds or `timeout` passes.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The landing scene's process-wide state (the sign-in client, Manager's statics)
// is forgotten before and after each test, so every test starts as a fresh process.
class LandingTest : public ::testing::Test {
protected:
    // Frames of 1/32 s add up exactly, so timed waits end on the frame they name.
    explicit LandingTest(float frameTime = 1.0f / 32.0f) : w(frameTime) {
        forgetProcessState();
        // Without a test service the dependency check fails at once, without traffic.
        w.engine().settings().set("authServiceUrl", "no sign-in service");
        w.engine().settings().set("homePageLink", "https://example.org/home");
    }
    ~LandingTest() override { forgetProcessState(); }

    static void forgetProcessState() {
        AuthClient::resetDefaultInstance();
        Manager::resetProcessStateForTests();
    }

    // Loads the shipped build list.
    void useShippedScenes() {
        w.engine().assets().setRoot(World::assetsDir());
        // The main scene's AdInitializer loads the shipped ad units.
        w.engine().settings().set("bannerAdUnitId", "sanctuary-banner");
        w.engine().settings().set("interstitialAdUnitId", "sanctuary-interstitial");
        ASSERT_TRUE(w.engine().scenes().loadBuildList());
    }

    // Waits until the sign-in client's start-up has ended: its continuation lowers
    // busy last, after the busy raised at creation.
    static bool clientStartUpEnded(const BoolEventLog& busy) {
        return waitUntil([&] {
            auto values = busy.values();
            return values.size() >= 2 && values[0] && !values[1];
        });
    }

    World w;
};

}  // namespace sanctuary::test
