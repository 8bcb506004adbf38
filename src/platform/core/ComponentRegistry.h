#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"

namespace sanctuary {

// Maps the type names used in scene files to component factories. One per
// runtime, filled at start-up by the explicit register<Folder>Types() calls of
// each platform kind and app folder; read-only after.
class ComponentRegistry {
public:
    using Factory = std::function<Component&(Entity&)>;

    // Registers T under its SANCTUARY_COMPONENT name (a second call replaces it).
    template <class T>
    void add() {
        std::string name(T::staticTypeName);
        factories_[name] = [](Entity& e) -> Component& { return e.addComponent<T>(); };
    }
    // Adds a new component of the named type to `entity`; nullptr for unknown names.
    Component* create(std::string_view typeName, Entity& entity) const;
    bool contains(std::string_view typeName) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace sanctuary
