#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sanctuary::test {

// The entity at `path` ("Root/Child/...") among the `entities` of a scene dump
// (each with "name" and "children"), or nullptr.
inline const nlohmann::json* findEntity(const nlohmann::json& entities, const std::string& path) {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (const nlohmann::json& e : entities)
        if (e["name"] == head) return slash == std::string::npos ? &e : findEntity(e["children"], path.substr(slash + 1));
    return nullptr;
}

}  // namespace sanctuary::test
