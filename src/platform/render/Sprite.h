#pragma once

#include <memory>
#include <string>

namespace sanctuary {

class AssetStore;

// Edges of a sliced sprite in sprite pixels: those parts keep their size when
// the image is stretched, the middle stretches.
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;

    bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

// A picture for UI images, known by its asset path ("sprites/badge1.png").
// The renderer reads the pixels from `file`; the runtime needs its identity,
// size and border.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    // The image file (the asset path resolved in the assets folder); empty for a sprite made in code.
    std::string file{};
    // Non-empty for a sliced sprite; read from "<file without extension>.sprite.json",
    // {"border": [left, bottom, right, top]}, beside the picture.
    SpriteBorder border{};

    // Any path names a sprite; the name is the file name without folder and
    // extension. Size and border are read when the files are there (zero otherwise).
    static std::shared_ptr<Sprite> loadAsset(AssetStore& store, const std::string& path);
};

}  // namespace sanctuary
