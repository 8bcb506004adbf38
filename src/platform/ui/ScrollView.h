#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ValueCallList.h"

namespace sanctuary {

class RectTransform;

// Scrolls a `content` rectangle inside a `viewport` (its own rectangle when
// unset; put a RectMask on it to clip). The scroll position is normalized:
// vertical 1 shows the top of the content, 0 its bottom; horizontal 0 shows the
// left edge, 1 the right. The wheel moves the content `scrollSensitivity` canvas
// units per step; a finger or the mouse drags it. Content no larger than the
// viewport stays at the top-left. `onValueChanged` runs with the vertical position after it changed.
class ScrollView : public Behaviour, public ScrollHandler, public DragHandler {
    SANCTUARY_COMPONENT(ScrollView)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    // Canvas units the content moves per scroll-wheel step, >= 0.
    float scrollSensitivity = 20;
    ValueCallList<float> onValueChanged;

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onEnable() override;
    void onLateUpdate() override;

    // 0..1; 1 is the top.
    float verticalNormalizedPosition() const { return vertical_; }
    void setVerticalNormalizedPosition(float value);
    // 0..1; 0 is the left edge.
    float horizontalNormalizedPosition() const { return horizontal_; }
    void setHorizontalNormalizedPosition(float value);

    void onScroll(const PointerEventData& event) override;
    void onDrag(const PointerEventData& event) override;

private:
    // Moves the content by `pixels` (screen pixels, y up) within its range.
    void moveContent(Vector2 pixels);
    // Places the content to show the current positions.
    void place();
    Vector2 hiddenPixels() const;
    const RectTransform* viewRect() const;

    float vertical_ = 1;
    float horizontal_ = 0;
};

}  // namespace sanctuary
