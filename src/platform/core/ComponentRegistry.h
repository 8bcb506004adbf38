#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

    // A side table of another kind's registered types (state behaviours, ...),
    // made on first use and owned by the registry, so the register<Folder>Types
    // calls fill it like the component table.
    template <class T>
    T& extension() {
        static constexpr char key = 0;
        for (auto& [k, p] : extensions_)
            if (k == &key) return *static_cast<T*>(p.get());
        auto made = std::make_shared<T>();
        T& ref = *made;
        extensions_.emplace_back(&key, std::move(made));
        return ref;
    }

private:
    std::vector<std::pair<const void*, std::shared_ptr<void>>> extensions_;
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace sanctuary
