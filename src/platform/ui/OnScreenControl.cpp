/*
 * Tracks one finger per control and turns its offset from an origin into a vector. Each update
 * first follows or drops the held finger, then, if none is held, looks for a new press; every
 * change of the vector goes through setValue, which notifies the derived class.
 */
#include "platform/ui/OnScreenControl.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"

namespace sanctuary {

void OnScreenControl::describe(Fields& f) { f.field("movementRange", movementRange); }

void OnScreenControl::setValue(Vector2 v) {
    value_ = Vector2::clampMagnitude(v, 1);
    valueChanged();
}

void OnScreenControl::onUpdate() {
    const Input& input = runtime().service<Input>();
    if (finger_ >= 0) {
        auto held = std::find_if(input.touches().begin(), input.touches().end(),
                                 [&](const Touch& t) { return t.fingerId == finger_; });
        // A finger missing from this frame's touches counts as lifted, so the control cannot stay
        // deflected.
        if (held == input.touches().end() || held->phase == TouchPhase::Ended || held->phase == TouchPhase::Canceled)
            release();
        else
            follow(*held);
    }
    // Reached right after a release too, so a new press can take over in the same frame.
    if (finger_ >= 0) return;
    // Only a finger that goes down inside the rectangle takes the control; one that
    // slides in from elsewhere belongs to whatever it started on.
    const RectTransform* rect = entity().getComponent<RectTransform>();
    if (!rect) return;
    const Rect area = rect->screenRect();
    for (const Touch& t : input.touches()) {
        if (t.phase != TouchPhase::Began || !area.contains(t.position)) continue;
        finger_ = t.fingerId;
        origin_ = originFor(t.position);
        follow(t);
        return;
    }
}

void OnScreenControl::onDisable() {
    if (finger_ >= 0) release();
}

void OnScreenControl::follow(const Touch& touch) {
    // The lower bound keeps the division defined for a zero or negative range. With range 50, an
    // offset of (30, 40) gives (0.6, 0.8), and (100, 0) is clamped to (1, 0).
    const float range = std::max(movementRange, 1e-3f);
    setValue((touch.position - origin_) / range);
}

void OnScreenControl::release() {
    finger_ = -1;
    setValue({});
}

}  // namespace sanctuary
