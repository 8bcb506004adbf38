/*
 * Checks that links are queued while nobody listens and go straight to the handler once somebody
 * does. The queue is emptied inside subscribe(), so the first subscriber has the old links before
 * the call returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/DeepLinkReceiver.h"

using namespace sanctuary;

TEST(DeepLinkReceiver, LinksBeforeTheFirstSubscriberAreHandedOverInOrder) {
    DeepLinkReceiver receiver;
    receiver.receive("sanctuary://zone/2?dot=Altar%20of%20Burnt%20Offering");
    receiver.receive("https://127.0.0.1/open");
    std::vector<std::string> seen;
    const DeepLinkReceiver* sender = nullptr;
    auto token = receiver.subscribe([&](const DeepLinkReceiver& from, const LinkReceivedArgs& args) {
        sender = &from;
        seen.push_back(args.url);
    });
    // Exactly as received, not decoded.
    EXPECT_EQ(seen, (std::vector<std::string>{"sanctuary://zone/2?dot=Altar%20of%20Burnt%20Offering",
                                              "https://127.0.0.1/open"}));
    EXPECT_EQ(sender, &receiver);
    EXPECT_TRUE(receiver.pendingLinks().empty());

    receiver.receive("sanctuary://later");
    EXPECT_EQ(seen.back(), "sanctuary://later");
    EXPECT_TRUE(receiver.unsubscribe(token));
    receiver.receive("sanctuary://unheard");
    EXPECT_EQ(seen.size(), 3u);
    // With the last subscriber gone the receiver queues again, so a link arriving between two
    // listeners is kept.
    EXPECT_EQ(receiver.pendingLinks(), std::vector<std::string>{"sanctuary://unheard"});
}
