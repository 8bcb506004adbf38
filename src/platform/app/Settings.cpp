/*
 * Keeps settings as text by key, read from JSON files. Loading merges into the values already
 * held, so a later file replaces equal keys and leaves the rest.
 */
#include "platform/app/Settings.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/scene/JsonFields.h"

namespace sanctuary {

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

bool Settings::loadFile(const std::string& path, Log& log) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened counts as success, which makes settings files optional.
    if (!in) return true;
    std::stringstream text;
    text << in.rdbuf();
    try {
        Json json = parseJson(text.str());
        if (!json.is_object()) throw FieldError("expected a JSON object of settings");
        for (auto& [key, value] : json.items()) {
            if (value.is_string())
                values_[key] = value.get<std::string>();
            else if (value.is_boolean() || value.is_number())
                values_[key] = value.dump();
            else
                log.warning("{0}: setting \"{1}\" is not a text, number or flag; skipped", path, key);
        }
        return true;
    } catch (const FieldError& e) {
        log.error("{0}: {1}", path, e.what());
        return false;
    }
}

}  // namespace sanctuary
