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

// Maps the type names used in scene files to component factories. Filled once at
// start-up by SANCTUARY_REGISTER in each component's source file; read-only after.
class ComponentRegistry {
public:
    using Factory = std::function<Component&(Entity&)>;

    static ComponentRegistry& instance();

    template <class T>
    bool add() {
        std::string name(T::staticTypeName);
        factories_[name] = [](Entity& e) -> Component& { return e.addComponent<T>(); };
        return true;
    }
    // Adds a new component of the named type to `entity`; nullptr for unknown names.
    Component* create(std::string_view typeName, Entity& entity) const;
    bool contains(std::string_view typeName) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// Registers a component type under its SANCTUARY_COMPONENT name (in its .cpp file).
#define SANCTUARY_REGISTER(Type) \
    static const bool sanctuaryRegistered_##Type = ::sanctuary::ComponentRegistry::instance().add<Type>()

}  // namespace sanctuary
