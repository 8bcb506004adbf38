/*
 * Turns a pinch or a scroll step into one signed amount and passes both through zoom, which limits
 * the result.
 */
#include "camera/mapZoom.h"

#include <algorithm>

#include "camera/TouchGestures.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace sanctuary {

void mapZoom::describe(Fields& f) {
    f.field("initialScale", initialScale);
    f.field("zoomSpeed", zoomSpeed);
    f.field("maxZoom", maxZoom);
}

void mapZoom::onCreate() { initialScale = transform().localScale(); }

void mapZoom::onUpdate() {
    const Input& input = runtime().service<Input>();
    if (input.touchCount() != 2) return;
    const Touch& t0 = input.getTouch(0);
    const Touch& t1 = input.getTouch(1);
    // Spreading gives a positive amount: from 200 to 210 pixels is 10, which at a zoomSpeed of 0.1
    // adds 1 to each axis.
    zoom(TouchGestures::currentDistance(t0, t1) - TouchGestures::previousDistance(t0, t1));
}

void mapZoom::onScroll(const PointerEventData& event) { zoom(event.scrollDelta.y); }

void mapZoom::zoom(float amount) {
    Vector3 desired = transform().localScale() + Vector3::one() * (zoomSpeed * amount);
    for (int axis = 0; axis < 3; ++axis) {
        // Lower bound first, then the upper one.
        desired[axis] = std::max(desired[axis], initialScale[axis]);
        // With positive scales the order matters only when maxZoom is below 1; then this upper
        // bound wins.
        desired[axis] = std::min(desired[axis], initialScale[axis] * maxZoom);
    }
    transform().setLocalScale(desired);
}

}  // namespace sanctuary
