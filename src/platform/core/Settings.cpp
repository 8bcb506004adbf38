#include "platform/core/Settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace sanctuary {

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

bool Settings::loadFile(const std::string& path, Log& log) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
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
