/*
 * Finds component factories by type name and runs them on an entity. The map's std::less<> lets a
 * string_view search without building a string, and keeps names() in sorted order.
 */
#include "platform/core/ComponentRegistry.h"

namespace sanctuary {

Component* ComponentRegistry::create(std::string_view typeName, Entity& entity) const {
    auto it = factories_.find(typeName);
    if (it == factories_.end()) return nullptr;
    return &it->second(entity);
}

bool ComponentRegistry::contains(std::string_view typeName) const { return factories_.find(typeName) != factories_.end(); }

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, factory] : factories_) out.push_back(name);
    return out;
}

}  // namespace sanctuary
