#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace sanctuary {

class Fields;
class Renderer;

// One level of a LOD group: drawn while the group's screen height is above
// `screenRelativeTransitionHeight` (a share of the screen's height, 0..1) and
// below the previous level's; `fadeTransitionWidth` is the share of the level's
// band used to cross-fade (kept for the drawing, not used to choose).
struct LOD {
    float screenRelativeTransitionHeight = 0;
    float fadeTransitionWidth = 0;
    std::vector<Ref<Renderer>> renderers;

    void describe(Fields& f);
};

}  // namespace sanctuary
