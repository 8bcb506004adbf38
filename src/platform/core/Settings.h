#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/LoadError.h"

namespace sanctuary {

class Log;

// The app's settings: text values by key (homePageLink, ad unit ids, the sign-in
// service's address). Shipped defaults come from <assets>/settings.json, the
// user's own values from <data>/settings.json, then the command line.
class Settings {
public:
    std::string get(std::string_view key, std::string_view fallback = {}) const;
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    // Adds the string, number and boolean values of a flat JSON object file. A
    // missing file is fine (ok); a malformed one is skipped, its error logged and
    // returned; keys of other types are skipped with a warning.
    Result<void> loadFile(const std::string& path, Log& log);

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace sanctuary
