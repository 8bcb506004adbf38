#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace sanctuary {

// The arguments of a received link: its URL, text exactly as received.
struct LinkReceivedArgs {
    std::string url;
};

// Receives links that open the app (the runner's --link URL) and raises the
// link-received event. Links that arrive while nobody listens are kept and
// handed to the next handler that subscribes, so a link given at start-up is
// not lost before the app has subscribed. Safe from any thread.
class DeepLinkReceiver {
public:
    using LinkReceived = Event<const DeepLinkReceiver&, const LinkReceivedArgs&>;

    // The process-wide receiver the runner and the app share.
    static DeepLinkReceiver& instance();

    // Subscribes to the link-received event; links kept so far are handed to
    // `handler` at once, on the calling thread, in the order they arrived.
    EventToken subscribe(LinkReceived::Handler handler);
    bool unsubscribe(EventToken token);
    // Raises the event for `url`, or keeps it while nobody listens.
    void receive(std::string url);

    // Links kept for a later subscriber.
    std::vector<std::string> pendingLinks() const;

private:
    LinkReceived linkReceived_;
    mutable std::mutex mutex_;
    std::vector<std::string> pending_;
    int listeners_ = 0;
};

}  // namespace sanctuary
