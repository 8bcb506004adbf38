/*
 * Builds one texture at start and shares it between a video player, which draws into it, and a raw
 * image, which shows it.
 */
#include "app/UIVideoPlayer.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/render/VideoPlayer.h"
#include "platform/core/Fields.h"
#include "platform/ui/RawImage.h"

namespace sanctuary {

void UIVideoPlayer::describe(Fields& f) {
    f.field("player", player);
    f.field("image", image);
    // The name goes out only when writing, so reading a scene leaves the texture untouched.
    if (!f.reading()) {
        std::string name = tex ? tex->name : std::string();
        f.field("tex", name);
    }
}

void UIVideoPlayer::onStart() {
    VideoPlayer* video = player.get();
    if (!video) {
        runtime().log().warning("UIVideoPlayer on \"{0}\": no video player set", entity().name());
        return;
    }
    auto texture = std::make_shared<Texture>();
    // A clip named "intro" gives "intro video"; without a clip name the entity's name is used.
    texture->name = video->clip.name.empty() ? entity().name() + " video" : video->clip.name + " video";
    texture->width = std::max(video->clip.width, 0);
    texture->height = std::max(video->clip.height, 0);
    texture->depth = 0;
    video->targetTexture = texture;
    // The player keeps its new target even when there is no image.
    if (RawImage* target = image.get())
        target->texture = texture;
    else
        runtime().log().warning("UIVideoPlayer on \"{0}\": no raw image to show the video in", entity().name());
    tex = std::move(texture);
}

}  // namespace sanctuary
