/*
 * Loads a template file into shared, read-only data: resolve the path, read the text, parse it,
 * then check that the root is an object. Each failing step throws LoadFailure, and nothing is
 * returned half loaded.
 */
#include "platform/scene/Template.h"
#include "platform/core/FileSystem.h"

#include <stdexcept>

#include "platform/scene/AssetStore.h"
#include "platform/scene/TemplateData.h"

namespace sanctuary {

Template::Template() : data_(std::make_shared<Data>()) {}
Template::Template(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
Template::~Template() = default;

std::shared_ptr<Template> Template::loadAsset(AssetStore& store, const std::string& path) {
    std::string file = store.resolve(path);
    std::string why;
    std::optional<std::string> text = FileSystem::readText(file, &why);
    if (!text) throw LoadFailure(LoadError{{}, {}, "template file not read: " + why});
    auto data = std::make_shared<Data>();
    try {
        data->root = parseJson(*text);
    } catch (const FieldError& e) {
        // The parser's error does not know which file the text came from, so the path is added
        // here.
        throw LoadFailure(e.error().in(file));
    }
    if (!data->root.is_object()) throw LoadFailure(LoadError{file, {}, "a template holds one entity object"});
    return std::make_shared<Template>(std::move(data));
}

}  // namespace sanctuary
