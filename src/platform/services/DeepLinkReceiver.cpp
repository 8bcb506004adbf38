#include "platform/services/DeepLinkReceiver.h"

namespace sanctuary {

DeepLinkReceiver& DeepLinkReceiver::instance() {
    static DeepLinkReceiver receiver;
    return receiver;
}

EventToken DeepLinkReceiver::subscribe(LinkReceived::Handler handler) {
    std::vector<std::string> kept;
    EventToken token;
    {
        // Under the lock, so that a link arriving now is either kept (and handed
        // over below) or raised to the new handler, never both, never neither.
        std::lock_guard lock(mutex_);
        token = linkReceived_.subscribe(handler);
        ++listeners_;
        kept.swap(pending_);
    }
    for (auto& url : kept) handler(*this, LinkReceivedArgs{std::move(url)});
    return token;
}

bool DeepLinkReceiver::unsubscribe(EventToken token) {
    std::lock_guard lock(mutex_);
    if (!linkReceived_.unsubscribe(token)) return false;
    --listeners_;
    return true;
}

void DeepLinkReceiver::receive(std::string url) {
    {
        std::lock_guard lock(mutex_);
        if (listeners_ == 0) {
            pending_.push_back(std::move(url));
            return;
        }
    }
    linkReceived_.raise(*this, LinkReceivedArgs{std::move(url)});
}

std::vector<std::string> DeepLinkReceiver::pendingLinks() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

}  // namespace sanctuary
