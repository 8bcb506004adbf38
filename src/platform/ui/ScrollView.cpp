/*
 * Turns wheel steps and drags into two normalized positions and shifts the content's
 * `anchoredPosition` until its edges match them. Input passes through `moveContent`, which divides
 * screen pixels by the hidden extent and calls the setters; these clamp, store and call `place`.
 * Because `place` also runs on enable and on every late update, the stored positions decide where
 * the content sits on a scrolling axis, and an offset written to the content from elsewhere is
 * overridden there.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Mathf.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/RectTransform.h"

namespace sanctuary {

void ScrollView::describe(Fields& f) {
    f.field("content", content);
    f.field("viewport", viewport);
    f.field("horizontal", horizontal);
    f.field("vertical", vertical);
    f.field("scrollSensitivity", scrollSensitivity);
    f.field("verticalNormalizedPosition", vertical_);
    f.field("horizontalNormalizedPosition", horizontal_);
    f.field("onValueChanged", onValueChanged.persistent);
    // Fields are read straight into the members, past the clamping setters, so out-of-range data
    // is brought back to 0..1 here.
    if (f.reading()) {
        vertical_ = Mathf::clamp01(vertical_);
        horizontal_ = Mathf::clamp01(horizontal_);
    }
}

void ScrollView::operations(Operations& o) {
    o.addFloat("setVerticalNormalizedPosition", [this](float v) { setVerticalNormalizedPosition(v); });
    o.addFloat("setHorizontalNormalizedPosition", [this](float v) { setHorizontalNormalizedPosition(v); });
}

void ScrollView::onEnable() { place(); }

// Content may grow or shrink at any time (texts filled in); keep it in range.
void ScrollView::onLateUpdate() { place(); }

void ScrollView::setVerticalNormalizedPosition(float value) {
    value = Mathf::clamp01(value);
    // An unchanged value ends here, so a handler that sets the same position again does not start
    // another round of calls.
    if (value == vertical_) return;
    vertical_ = value;
    // The content is moved before the handlers run, so they see it at its new place.
    place();
    onValueChanged.invoke(runtime().log(), vertical_);
}

void ScrollView::setHorizontalNormalizedPosition(float value) {
    value = Mathf::clamp01(value);
    if (value == horizontal_) return;
    horizontal_ = value;
    place();
}

void ScrollView::onScroll(const PointerEventData& event) {
    const RectTransform* c = content.get();
    if (!c) return;
    // The wheel turned away from the user scrolls up: the content moves down.
    const Vector2 perUnit = c->pixelsPerUnit();
    // Steps become pixels because `moveContent` works in pixels: one step up at sensitivity 20 and
    // scale 2 gives y = -40, and with 400 pixels hidden the vertical position rises by 0.1.
    moveContent({-event.scrollDelta.x * scrollSensitivity * perUnit.x, -event.scrollDelta.y * scrollSensitivity * perUnit.y});
}

void ScrollView::onDrag(const PointerEventData& event) { moveContent(event.delta); }

const RectTransform* ScrollView::viewRect() const {
    if (const RectTransform* v = viewport.get()) return v;
    return entity().getComponent<RectTransform>();
}

// Zero on an axis where the content fits, or on both when a rectangle is missing; `moveContent`
// tests for > 0 before it divides by this.
Vector2 ScrollView::hiddenPixels() const {
    const RectTransform* c = content.get();
    const RectTransform* v = viewRect();
    if (!c || !v) return {};
    const Rect cr = c->screenRect(), vr = v->screenRect();
    return {std::max(0.0f, cr.width - vr.width), std::max(0.0f, cr.height - vr.height)};
}

void ScrollView::moveContent(Vector2 pixels) {
    const Vector2 hidden = hiddenPixels();
    // Moving the content up shows more of its lower part; moving it right shows its left.
    if (horizontal && hidden.x > 0) setHorizontalNormalizedPosition(horizontal_ - pixels.x / hidden.x);
    if (vertical && hidden.y > 0) setVerticalNormalizedPosition(vertical_ - pixels.y / hidden.y);
}

void ScrollView::place() {
    RectTransform* c = content.get();
    const RectTransform* v = viewRect();
    if (!c || !v) return;
    const Rect cr = c->screenRect(), vr = v->screenRect();
    const Vector2 hidden = hiddenPixels();
    const Vector2 perUnit = c->pixelsPerUnit();
    if (vertical && perUnit.y != 0) {
        // Position 1 lines up the top edges and 0 the bottom ones: with the viewport's top at 500,
        // 200 pixels hidden and position 0.25, the content's top belongs at 650.
        const float top = vr.yMax() + (1 - vertical_) * hidden.y;
        // The error is in pixels and the offset in canvas units, hence the division; differences
        // below the threshold are ignored so rounding noise does not nudge the content every
        // frame.
        const float dy = top - cr.yMax();
        if (std::abs(dy) > 1e-4f) c->anchoredPosition.y += dy / perUnit.y;
    }
    if (horizontal && perUnit.x != 0) {
        const float left = vr.x - horizontal_ * hidden.x;
        const float dx = left - cr.x;
        if (std::abs(dx) > 1e-4f) c->anchoredPosition.x += dx / perUnit.x;
    }
}

}  // namespace sanctuary
