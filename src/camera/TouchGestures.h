#pragma once

#include "platform/core/Vector2.h"
#include "platform/input/Touch.h"

namespace sanctuary {

class Runtime;

// The measures that the camera gestures share: the UI-over test of a touch, the
// direction of a finger pair and the distances between two fingers.
class TouchGestures {
public:
    // True when the touch's screen position lies over any UI element (the event
    // system's list of elements under that point is not empty). False when the
    // runtime has no event system.
    static bool IsPointerOverUIObject(Runtime& runtime, const Touch& touch);

    // The direction of b - a, counter-clockwise from the screen's +x axis, in
    // degrees from 0 up to 360. Zero for coinciding points.
    static float Angle(Vector2 a, Vector2 b);

    // The shortest signed change of a finger pair's direction between the
    // previous frame and this one, in degrees, -180 to 180.
    static float turnDelta(const Touch& t0, const Touch& t1);

    // Distances between two touches in pixels: as they were in the previous
    // frame (positions minus movements) and as they are now.
    static float previousDistance(const Touch& t0, const Touch& t1);
    static float currentDistance(const Touch& t0, const Touch& t1);
};

}  // namespace sanctuary
