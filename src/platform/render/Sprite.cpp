/*
 * Builds a Sprite in one pass: the name comes from the path text, the size from the image file and
 * the border from a JSON file beside it. Each step stands alone, so a missing picture or border
 * file leaves zeros and a sprite is still returned.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/AssetStore.h"

namespace sanctuary {

std::shared_ptr<Sprite> Sprite::loadAsset(AssetStore& store, const std::string& path) {
    auto sprite = std::make_shared<Sprite>();
    // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole path is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    sprite->name = name;
    sprite->file = store.resolve(path);

    int w = 0, h = 0, channels = 0;
    if (stbi_info(sprite->file.c_str(), &w, &h, &channels)) {
        sprite->width = w;
        sprite->height = h;
    }
    std::string meta = sprite->file;
    // The dot must come after the last slash: "a/badge1.png" becomes "a/badge1", while "a.b/badge"
    // stays whole.
    if (auto dot = meta.rfind('.'); dot != std::string::npos && meta.find('/', dot) == std::string::npos)
        meta = meta.substr(0, dot);
    std::ifstream in(meta + ".sprite.json");
    if (in) {
        // A malformed border file leaves the sprite unsliced rather than failing the scene.
        nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_object() && json.contains("border") && json["border"].is_array() && json["border"].size() == 4) {
            float b[4] = {};
            for (size_t i = 0; i < 4; ++i)
                if (json["border"][i].is_number()) b[i] = std::max(0.0f, json["border"][i].get<float>());
            sprite->border = {b[0], b[1], b[2], b[3]};
        } else {
            store.runtime().log().warning(
                "{0}.sprite.json: \"border\" must be four numbers (left, bottom, right, top); the sprite is not sliced",
                meta);
        }
    }
    return sprite;
}

}  // namespace sanctuary
