/*
 * Turns a narration name into something a web request can fetch: the Runtime overload gathers the
 * setting and the assets folder, and the string overload does the work.
 */
#include "info/NarrationUrl.h"

#include <filesystem>

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

namespace sanctuary {

namespace {
bool hasScheme(const std::string& s) { return s.find("://") != std::string::npos; }
}  // namespace

std::string NarrationUrl::resolve(Runtime& runtime, const std::string& name) {
    return resolve(runtime.settings().get("narrationBaseUrl", defaultBase), runtime.runtimeOptions().assetsDirectory,
                   name);
}

std::string NarrationUrl::resolve(const std::string& base, const std::string& assetsFolder, const std::string& name) {
    // An empty name stays empty, so it never turns into the bare base folder.
    if (name.empty() || hasScheme(name) || name.front() == '/') return name;
    std::string root = base.empty() ? defaultBase : base;
    if (!hasScheme(root)) {
        std::filesystem::path folder(root);
        if (folder.is_relative()) folder = std::filesystem::absolute(std::filesystem::path(assetsFolder) / folder);
        // An absolute path: web requests read it as a file URL.
        root = folder.lexically_normal().string();
    }
    while (!root.empty() && root.back() == '/') root.pop_back();
    // Base "narration", assets folder "/app/assets" and name "a.mp3" give
    // "/app/assets/narration/a.mp3"; the base's trailing slashes are gone by now, so one slash
    // joins the two.
    return root + "/" + name;
}

}  // namespace sanctuary
