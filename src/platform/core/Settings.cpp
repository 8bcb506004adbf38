#include "platform/core/Settings.h"
#include "platform/core/FileSystem.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace sanctuary {

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

bool Settings::loadFile(const std::string& path, Log& log) {
    // A missing file is no error: the defaults stand.
    if (!FileSystem::fileExists(path)) return true;
    std::string why;
    std::optional<std::string> text = FileSystem::readText(path, &why);
    if (!text) {
        log.error("{0}", why);
        return false;
    }
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        log.error("{0}: expected a JSON object of settings", path);
        return false;
    }
    {
        for (auto& [key, value] : json.items()) {
            if (value.is_string())
                values_[key] = value.get<std::string>();
            else if (value.is_boolean() || value.is_number())
                values_[key] = value.dump();
            else
                log.warning("{0}: setting \"{1}\" is not a text, number or flag; skipped", path, key);
        }
    }
    return true;
}

}  // namespace sanctuary
