#pragma once

#include <string>

namespace sanctuary {

class Runtime;

// Where a narration named by an info dot is fetched from. A name with a scheme
// ("https://...", "file://...") or an absolute path is used as it is; any other
// name is taken under the setting "narrationBaseUrl". A base without a scheme is
// a folder, relative to the assets folder unless absolute, and the result is an
// absolute path (which web requests read as a file URL), so the shipped
// narrations play with no server; a deployment sets an http(s)
// base of a static server or CDN.
class NarrationUrl {
public:
    // The base when the setting is absent: the shipped narration files.
    static constexpr const char* defaultBase = "narration";

    static std::string resolve(Runtime& runtime, const std::string& name);
    // The same, from the setting's value and the assets folder.
    static std::string resolve(const std::string& base, const std::string& assetsFolder, const std::string& name);
};

}  // namespace sanctuary
