/*
 * Turns asset paths into file paths and fills records from the JSON found there.
 */
#include "platform/scene/AssetStore.h"
#include "platform/core/FileSystem.h"

#include <stdexcept>

#include "platform/scene/JsonFields.h"

namespace sanctuary {

std::string AssetStore::resolve(const std::string& path) const {
    // With the root "data", "a/b.json" becomes "data/a/b.json", while "/a/b.json" stays as it is.
    if (path.empty() || path[0] == '/' || root_.empty()) return path;
    return root_ + "/" + path;
}

void AssetStore::readRecord(const std::string& path, const std::function<void(Fields&)>& describe) {
    std::string file = resolve(path);
    std::optional<std::string> text = FileSystem::readText(file);
    if (!text) throw LoadFailure(LoadError{file, {}, "asset file not found"});
    try {
        Json json = parseJson(*text);
        JsonFieldReader::Options options;
        options.assets = this;
        JsonFieldReader reader(json, options);
        describe(reader);
    } catch (const FieldError& e) {
        // The reader knows the key but not the file, so the file is added here. A nested asset's
        // plain LoadFailure is not caught.
        throw LoadFailure(e.error().in(file));
    }
}

}  // namespace sanctuary
