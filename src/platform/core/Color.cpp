/*
 * Blends two colours channel by channel: red 0.2 towards 0.6 at t 0.5 gives 0.4.
 */
#include "platform/core/Color.h"

#include "platform/core/Mathf.h"

namespace sanctuary {

Color Color::lerp(Color from, Color to, float t) {
    t = Mathf::clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

}  // namespace sanctuary
