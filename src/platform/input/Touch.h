#pragma once

#include "platform/core/Vector2.h"

namespace sanctuary {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as seen in the current frame. Positions in pixels,
// origin at the bottom-left corner of the screen.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    // Movement since the previous frame, in pixels.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    // 1 for a single tap; counts up for a tap within 0.3 s and 40 px of the previous one.
    int tapCount = 1;
    // Seconds since the previous frame's sample of this finger.
    float deltaTime = 0;
};

}  // namespace sanctuary
