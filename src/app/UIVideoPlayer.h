#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"

namespace sanctuary {

class RawImage;
class VideoPlayer;

// Shows a video player's clip in a raw UI image: before its first frame it makes
// a render texture of the clip's size (no depth buffer), makes it the player's
// target and the image's texture.
class UIVideoPlayer : public Behaviour {
    SANCTUARY_COMPONENT(UIVideoPlayer)
public:
    Ref<VideoPlayer> player;
    Ref<RawImage> image;
    // The render texture made at start; shared with the player and the image.
    std::shared_ptr<Texture> tex;

    // "tex" is written as the texture's name; scenes cannot set it.
    void describe(Fields& f) override;
    void onStart() override;
};

}  // namespace sanctuary
