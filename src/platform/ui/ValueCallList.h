#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/CallArgument.h"
#include "platform/scene/CallList.h"

namespace sanctuary {

// The value-change list of a control (a toggle's bool, an input field's text):
// the calls bound in the scene, then the handlers added by code. A bound call
// with no argument of its own receives the new value; one with an argument set
// in the scene keeps it.
template <class T>
class ValueCallList {
public:
    std::vector<PersistentCall> persistent;

    EventToken addListener(std::function<void(T)> handler) { return listeners_.subscribe(std::move(handler)); }
    bool removeListener(EventToken token) { return listeners_.unsubscribe(token); }

    // Runs the bound calls in order, then the code handlers; missing targets warn in `log`.
    void invoke(Log& log, const T& value) const {
        for (const PersistentCall& call : persistent) {
            if (!call.argument.empty()) {
                call.invoke(log);
                continue;
            }
            PersistentCall withValue = call;
            withValue.argument = argumentOf(value);
            withValue.invoke(log);
        }
        listeners_.raise(value);
    }

private:
    static CallArgument argumentOf(bool v) { return CallArgument(v); }
    static CallArgument argumentOf(float v) { return CallArgument(static_cast<double>(v)); }
    static CallArgument argumentOf(int v) { return CallArgument(v); }
    static CallArgument argumentOf(const std::string& v) { return CallArgument(v); }

    Event<T> listeners_;
};

}  // namespace sanctuary
