#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace sanctuary {

class Fields;

// A video clip as the player knows it: its name and frame size in pixels.
struct VideoClip {
    std::string name;
    int width = 0;   // pixels, >= 0
    int height = 0;  // pixels, >= 0

    void describe(Fields& f);
};

// Plays a clip into a target texture. The runtime keeps the clip and the
// target; decoding and drawing belong to the renderer.
class VideoPlayer : public Component {
    SANCTUARY_COMPONENT(VideoPlayer)
public:
    VideoClip clip;
    // The texture the frames are drawn into; shared with the images that show it.
    std::shared_ptr<Texture> targetTexture;

    // "clip" as a record; "targetTexture" is written as the texture's name only.
    void describe(Fields& f) override;
};

}  // namespace sanctuary
