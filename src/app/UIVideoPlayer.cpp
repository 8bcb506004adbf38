#include "app/UIVideoPlayer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/render/VideoPlayer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/RawImage.h"

namespace sanctuary {

void UIVideoPlayer::describe(Fields& f) {
    f.field("player", player);
    f.field("image", image);
    if (!f.reading()) {
        std::string name = tex ? tex->name : std::string();
        f.field("tex", name);
    }
}

void UIVideoPlayer::onStart() {
    VideoPlayer* video = player.get();
    if (!video) {
        engine().log().warning("UIVideoPlayer on \"{0}\": no video player set", entity().name());
        return;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = video->clip.name.empty() ? entity().name() + " video" : video->clip.name + " video";
    texture->width = std::max(video->clip.width, 0);
    texture->height = std::max(video->clip.height, 0);
    texture->depth = 0;
    video->targetTexture = texture;
    if (RawImage* target = image.get())
        target->texture = texture;
    else
        engine().log().warning("UIVideoPlayer on \"{0}\": no raw image to show the video in", entity().name());
    tex = std::move(texture);
}

SANCTUARY_REGISTER(UIVideoPlayer);

}  // namespace sanctuary
