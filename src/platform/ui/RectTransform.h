#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

namespace sanctuary {

// Where an element's rectangle lies: the rectangle in its own layout units and
// the map from those units to screen pixels (screen = origin + scale * local, per axis).
struct RectLayout {
    Rect rect;
    Vector2 origin;
    Vector2 scale{1, 1};

    Vector2 toScreen(Vector2 local) const { return {origin.x + scale.x * local.x, origin.y + scale.y * local.y}; }
    // `local` mapped to screen pixels (a mirrored scale still gives a positive size).
    Rect toScreen(Rect local) const;
    Rect screenRect() const { return toScreen(rect); }
};

// The layout rectangle of a UI element, relative to its parent's rectangle:
// anchors (0..1 of the parent), pivot (0..1 of itself), the pivot's offset from
// the anchors and the size beyond the anchors' span, in canvas units.
// The entity's local scale (x, y) scales the element and its children about the
// pivot; its local position and rotation play no part in the layout.
class RectTransform : public Component {
    SANCTUARY_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    void describe(Fields& f) override;
    // The rectangle in screen pixels (y up from the bottom), with the nearest root
    // canvas's scale and every parent's layout applied. Without a canvas above it
    // the element lays out on the whole screen at scale 1.
    Rect screenRect() const;
    // The rectangle in its parent's space, in canvas units.
    Rect localRect(Rect parent) const;
    // Screen pixels per unit of `anchoredPosition` and `sizeDelta` (the scale of the parent's layout).
    Vector2 pixelsPerUnit() const;

    // The layout of `entity`: a root canvas covers the screen at its scale; other
    // entities lay out in their parent's layout (those without a RectTransform
    // take their parent's rectangle as it is).
    static RectLayout layoutOf(const Entity& entity);
    // The layout of `entity` given its parent's layout (top-down walks use this).
    static RectLayout layoutIn(const Entity& entity, const RectLayout& parent);
};

}  // namespace sanctuary
