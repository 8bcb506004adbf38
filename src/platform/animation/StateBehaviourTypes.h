#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/animation/StateBehaviour.h"

namespace sanctuary {

// The state behaviour types controller assets may name, by their
// SANCTUARY_STATE_BEHAVIOUR name. Lives as an extension of the runtime's
// ComponentRegistry (`registry.extension<StateBehaviourTypes>()`), filled by the
// explicit register<Folder>Types calls; read-only afterwards.
class StateBehaviourTypes {
public:
    template <class T>
    void add() {
        constexpr bool takesMove = !std::is_same_v<decltype(&T::onStateMove), decltype(&StateBehaviour::onStateMove)>;
        types_[std::string(T::staticTypeName)] = Entry{[] { return std::unique_ptr<StateBehaviour>(new T()); }, takesMove};
    }
    // A new instance of the named type, or nullptr when no such type is registered.
    std::unique_ptr<StateBehaviour> create(std::string_view typeName) const;
    bool contains(std::string_view typeName) const { return types_.find(typeName) != types_.end(); }

private:
    struct Entry {
        std::function<std::unique_ptr<StateBehaviour>()> factory;
        bool takesMove = false;
    };
    std::map<std::string, Entry, std::less<>> types_;
};

}  // namespace sanctuary
