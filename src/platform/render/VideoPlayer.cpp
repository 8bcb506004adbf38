#include "platform/render/VideoPlayer.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void VideoClip::describe(Fields& f) {
    f.field("name", name);
    f.field("width", width);
    f.field("height", height);
}

void VideoPlayer::describe(Fields& f) {
    f.field("clip", clip);
    // The target is made at run time; scenes cannot set it, dumps show which one it is.
    if (!f.reading()) {
        std::string name = targetTexture ? targetTexture->name : std::string();
        f.field("targetTexture", name);
    }
}

}  // namespace sanctuary
