/*
 * Tests the event's handler list: raising order, removal by token, changes made from inside a
 * handler, and use from many threads at once. A fresh event already holds one handler that does
 * nothing, so the counts expected here are one higher than the number of subscriptions.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Event.h"

using namespace sanctuary;

TEST(Event, StartsWithNoOpAndRaisesInSubscriptionOrder) {
    Event<int> e;
    EXPECT_EQ(e.handlerCount(), 1u);
    e.raise(1);  // never empty
    std::vector<int> seen;
    auto a = e.subscribe([&](int v) { seen.push_back(v * 10); });
    auto b = e.subscribe([&](int v) { seen.push_back(v * 100); });
    e.raise(2);
    EXPECT_EQ(seen, (std::vector<int>{20, 200}));
    EXPECT_TRUE(e.unsubscribe(a));
    // A token works once; using it again reports false and removes nothing.
    EXPECT_FALSE(e.unsubscribe(a));
    e.raise(3);
    EXPECT_EQ(seen, (std::vector<int>{20, 200, 300}));
    EXPECT_TRUE(e.unsubscribe(b));
    EXPECT_EQ(e.handlerCount(), 1u);
}

TEST(Event, RaiseUsesASnapshotWhileHandlersChangeTheList) {
    Event<> e;
    int late = 0;
    EventToken self;
    // The handler holds the token by reference, so it sees the value assigned here, which happens
    // before the first raise.
    self = e.subscribe([&] {
        e.unsubscribe(self);
        e.subscribe([&] { ++late; });
    });
    e.raise();
    EXPECT_EQ(late, 0);  // added during the raise: not in its snapshot
    e.raise();
    EXPECT_EQ(late, 1);
}

TEST(Event, SubscribeAndUnsubscribeFromManyThreadsLosesNothing) {
    Event<int> e;
    std::atomic<int> total{0};
    constexpr int threads = 8, perThread = 200;
    std::vector<std::thread> pool;
    std::atomic<bool> stop{false};
    // Raises 0 throughout, so handlers already in the list run during the changes without altering
    // the total.
    std::thread raiser([&] {
        while (!stop) e.raise(0);
    });
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // First adds and removes 200 handlers, then leaves 200 in place: 8 threads leave 1600,
            // plus the built-in one makes 1601.
            std::vector<EventToken> mine;
            for (int i = 0; i < perThread; ++i) mine.push_back(e.subscribe([&](int) {}));
            for (auto token : mine) EXPECT_TRUE(e.unsubscribe(token));
            for (int i = 0; i < perThread; ++i) e.subscribe([&](int v) { total += v; });
        });
    for (auto& t : pool) t.join();
    stop = true;
    raiser.join();
    EXPECT_EQ(e.handlerCount(), 1u + threads * perThread);
    e.raise(1);
    EXPECT_EQ(total.load(), threads * perThread);
}
