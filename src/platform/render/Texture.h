#pragma once

#include <string>

namespace sanctuary {

// A texture a raw image can show: a render target or a loaded picture.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    // Bits of the depth buffer (render textures), 0 for none.
    int depth = 0;
};

}  // namespace sanctuary
