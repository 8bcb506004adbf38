#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/AtomicSharedPtr.h"

namespace sanctuary {

// Returned by Event::subscribe; hands back to unsubscribe.
struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventToken&) const = default;
};

// A multicast event. The handler list is immutable and replaced as a whole by
// compare-and-swap, so subscribe, unsubscribe and raise are safe from any thread;
// no handler ever runs under a lock. It starts with one handler that does
// nothing; raise calls the handlers of a snapshot, synchronously, in
// subscription order.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : handlers_(std::make_shared<const List>(List{{0, [](Args...) {}}})) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken subscribe(Handler handler) {
        uint64_t id = nextId_.fetch_add(1, std::memory_order_relaxed);
        std::shared_ptr<const List> current = handlers_.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = std::make_shared<List>(*current);
            copy->push_back({id, handler});
            next = std::move(copy);
        } while (!handlers_.compareExchange(current, next));
        return {id};
    }

    // Removes the handler of `token`; false when it was not subscribed.
    bool unsubscribe(EventToken token) {
        if (!token) return false;
        std::shared_ptr<const List> current = handlers_.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = std::make_shared<List>();
            copy->reserve(current->size());
            bool found = false;
            for (auto& entry : *current) {
                if (entry.id == token.id)
                    found = true;
                else
                    copy->push_back(entry);
            }
            if (!found) return false;
            next = std::move(copy);
        } while (!handlers_.compareExchange(current, next));
        return true;
    }

    void raise(Args... args) const {
        std::shared_ptr<const List> snapshot = handlers_.load();
        for (auto& entry : *snapshot) entry.handler(args...);
    }

    // Handlers in the list, the built-in no-op included.
    size_t handlerCount() const { return handlers_.load()->size(); }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    AtomicSharedPtr<const List> handlers_;
    std::atomic<uint64_t> nextId_{1};
};

}  // namespace sanctuary
