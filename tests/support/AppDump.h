#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/DumpPaths.h"

namespace sanctuary::test {

// One scene dump of a scripted app run, read by entity path ("Root/Child/...")
// across all its scenes.
struct AppDump {
    nlohmann::json json;

    const nlohmann::json* entity(const std::string& path) const {
        for (const nlohmann::json& s : json["scenes"])
            if (const nlohmann::json* e = findEntity(s["entities"], path)) return e;
        return nullptr;
    }
    // The fields of the entity's first component of `type` (an empty object when there is none).
    const nlohmann::json& fields(const std::string& path, const std::string& type) const {
        static const nlohmann::json none = nlohmann::json::object();
        const nlohmann::json* e = entity(path);
        if (!e) return none;
        for (const nlohmann::json& c : (*e)["components"])
            if (c["type"] == type) return c["fields"];
        return none;
    }
    bool enabled(const std::string& path, const std::string& type) const {
        const nlohmann::json* e = entity(path);
        if (!e) return false;
        for (const nlohmann::json& c : (*e)["components"])
            if (c["type"] == type) return c.value("enabled", false);
        return false;
    }
    bool active(const std::string& path) const {
        const nlohmann::json* e = entity(path);
        return e && (*e)["active"].get<bool>();
    }
    std::string text(const std::string& path) const { return fields(path, "Text").value("text", "<none>"); }
};

}  // namespace sanctuary::test
