#pragma once

#include <memory>
#include <string>

namespace sanctuary {

class AssetStore;

// A picture for UI images, known by its asset path ("sprites/badge1.png").
// Pixel data is read by the renderer; the runtime only needs its identity and size.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;

    // Any path names a sprite; the name is the file name without folder and extension.
    static std::shared_ptr<Sprite> loadAsset(AssetStore& store, const std::string& path);
};

}  // namespace sanctuary
