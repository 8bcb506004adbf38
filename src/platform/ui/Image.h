#pragma once

#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"
#include "platform/ui/Graphic.h"

namespace sanctuary {

// A UI image showing a sprite tinted by its colour.
class Image : public Graphic {
    SANCTUARY_COMPONENT(Image)
public:
    Asset<Sprite> sprite;

    void describe(Fields& f) override;
};

}  // namespace sanctuary
