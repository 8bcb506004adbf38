#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneManager.h"
#include "support/Recorder.h"
#include "support/World.h"

using namespace sanctuary;
using namespace sanctuary::test;

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsAfterInputBeforeLoadsAndHooks) {
    std::vector<std::string> calls;
    World w;
    w.entity("e").addComponent<Recorder>(&calls, "old");
    w.step();
    calls.clear();

    // Posted from a worker, in order; it waits for the next frame.
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            w.engine().post([&calls, i] { calls.push_back("posted " + std::to_string(i)); });
    });
    worker.join();
    EXPECT_TRUE(calls.empty());

    // A touch made before the frame is visible to posted work; a behaviour that
    // posted work adds starts in the same frame, after it.
    w.touchDown(0, {10, 10});
    w.engine().post([&] {
        calls.push_back(w.input().touchCount() == 1 ? "sees the touch" : "misses the touch");
        w.entity("new").addComponent<Recorder>(&calls, "new");
    });
    w.step();
    const std::vector<std::string> expected = {"posted 0",   "posted 1",   "posted 2",  "sees the touch",
                                               "new.create", "new.enable", "new.start", "old.fixed",
                                               "new.fixed",  "old.update", "new.update", "old.late",
                                               "new.late"};
    EXPECT_EQ(calls, expected);
}

TEST(MainThreadQueue, WorkPostedByPostedWorkWaitsAndAFailureEndsOnlyItself) {
    World w;
    std::vector<std::string> calls;
    w.engine().post([&] {
        calls.push_back("first");
        w.engine().post([&] { calls.push_back("posted while running"); });
    });
    w.engine().post([] { throw std::runtime_error("no luck"); });
    w.engine().post([&] { calls.push_back("after the failure"); });
    w.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "after the failure"}));
    EXPECT_TRUE(w.log().contains("Exception in posted work: no luck"));
    w.step();
    EXPECT_EQ(calls.back(), "posted while running");
}

TEST(MainThreadQueue, AWaitEndsWithAPostAndAHandleKeptPastTheRuntimeDropsItsWork) {
    auto runs = std::make_shared<int>(0);
    std::shared_ptr<MainThreadQueue> queue;
    {
        World w;
        queue = w.engine().mainThreadQueue();
        std::thread worker([queue, runs] { queue->post([runs] { ++*runs; }); });
        EXPECT_TRUE(queue->waitForWork(std::chrono::minutes(1)));
        worker.join();
        w.step();
        EXPECT_EQ(*runs, 1);
        // Still queued when the runtime ends: dropped.
        queue->post([runs] { ++*runs; });
    }
    EXPECT_TRUE(queue->closed());
    EXPECT_FALSE(queue->post([runs] { ++*runs; }));
    EXPECT_EQ(*runs, 1);
    // Nothing of the dropped work is kept.
    EXPECT_EQ(runs.use_count(), 1);
    // A closed queue does not keep a waiter waiting.
    EXPECT_FALSE(queue->waitForWork(std::chrono::hours(1)));
}
