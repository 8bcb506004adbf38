#include "platform/render/Sprite.h"

namespace sanctuary {

std::shared_ptr<Sprite> Sprite::loadAsset(AssetStore&, const std::string& path) {
    auto sprite = std::make_shared<Sprite>();
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    sprite->name = name;
    return sprite;
}

}  // namespace sanctuary
