#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

namespace sanctuary {

// The layout rectangle of a UI element, relative to its parent's rectangle:
// anchors (0..1 of the parent), pivot (0..1 of itself), the pivot's offset from
// the anchors and the size beyond the anchors' span, in canvas units.
class RectTransform : public Component {
    SANCTUARY_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    void describe(Fields& f) override;
    // The rectangle in screen pixels (canvas scale and parents applied).
    Rect screenRect() const;
    // The rectangle in its parent's space, in canvas units.
    Rect localRect(Rect parent) const;
};

}  // namespace sanctuary
