#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/CallArgument.h"

namespace sanctuary {

class Fields;
class Log;

// One call bound in the scene: an operation of a component on a scene object.
struct PersistentCall {
    Ref<Entity> target;
    std::string component;
    std::string method;
    CallArgument argument;

    void describe(Fields& f);
    // Calls the operation; false (and a warning in `log`) when the target,
    // component or operation is missing.
    bool invoke(Log& log) const;
    // The same with a list of arguments instead of `argument`, for operations of
    // several (scripted calls): missing ones are empty, extra ones ignored.
    bool invoke(Log& log, const std::vector<CallArgument>& arguments) const;
};

// Calls operation `method` of the `component` on `target` with `arguments`;
// false (and a warning in `log`) when the target, component or operation is missing.
bool invokeOperation(Log& log, Entity* target, const std::string& component, const std::string& method,
                     const std::vector<CallArgument>& arguments);

// The click list of a button, the value list of a toggle: calls bound in the
// scene (run first, in order) and handlers added by code.
class CallList {
public:
    std::vector<PersistentCall> persistent;

    EventToken addListener(std::function<void()> handler) { return listeners_.subscribe(std::move(handler)); }
    bool removeListener(EventToken token) { return listeners_.unsubscribe(token); }
    void invoke(Log& log) const {
        for (auto& call : persistent) call.invoke(log);
        listeners_.raise();
    }
    // Code handlers, the built-in no-op included.
    size_t listenerCount() const { return listeners_.handlerCount(); }

private:
    Event<> listeners_;
};

}  // namespace sanctuary
