#pragma once

#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace sanctuary {

// A UI image showing a texture (a render target such as a video's).
class RawImage : public Graphic {
    SANCTUARY_COMPONENT(RawImage)
public:
    std::shared_ptr<Texture> texture;

    void describe(Fields& f) override;
};

}  // namespace sanctuary
