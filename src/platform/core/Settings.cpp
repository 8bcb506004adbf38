/*
 * Keeps settings as text in one map, where each loaded file overwrites the keys it shares with
 * earlier values, so load order decides which value wins.
 */
#include "platform/core/Settings.h"
#include "platform/core/FileSystem.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace sanctuary {

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

Result<void> Settings::loadFile(const std::string& path, Log& log) {
    // A missing file is no error: the defaults stand.
    if (!FileSystem::fileExists(path)) return {};
    auto fail = [&](LoadError error) -> Result<void> {
        log.error("{0}", error.text());
        return error;
    };
    std::string why;
    std::optional<std::string> text = FileSystem::readText(path, &why);
    if (!text) return fail({{}, {}, why});
    // With exceptions turned off, malformed text comes back as a discarded value, which the check
    // below turns into a logged error before any setting changes.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail({path, {}, "expected a JSON object of settings"});
    {
        for (auto& [key, value] : json.items()) {
            // Strings are stored without their quotes; the other kinds keep their JSON spelling,
            // so true becomes "true" and 5 becomes "5".
            if (value.is_string())
                values_[key] = value.get<std::string>();
            else if (value.is_boolean() || value.is_number())
                values_[key] = value.dump();
            else
                log.warning("{0}: setting \"{1}\" is not a text, number or flag; skipped", path, key);
        }
    }
    return {};
}

}  // namespace sanctuary
