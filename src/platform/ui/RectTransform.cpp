#include "platform/ui/RectTransform.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace sanctuary {

void RectTransform::describe(Fields& f) {
    f.field("anchorMin", anchorMin);
    f.field("anchorMax", anchorMax);
    f.field("pivot", pivot);
    f.field("anchoredPosition", anchoredPosition);
    f.field("sizeDelta", sizeDelta);
}

Rect RectTransform::localRect(Rect parent) const {
    float minX = parent.x + parent.width * anchorMin.x;
    float minY = parent.y + parent.height * anchorMin.y;
    float maxX = parent.x + parent.width * anchorMax.x;
    float maxY = parent.y + parent.height * anchorMax.y;
    float width = (maxX - minX) + sizeDelta.x;
    float height = (maxY - minY) + sizeDelta.y;
    // The pivot sits at the anchors' reference point plus the anchored position.
    float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

Rect RectTransform::screenRect() const {
    // Without a canvas of its own the element lays out on the whole screen at scale 1.
    const Screen& screen = engine().input().screen();
    Rect parentRect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    if (Entity* up = entity().parent())
        if (auto* parentRectTransform = up->getComponent<RectTransform>()) parentRect = parentRectTransform->screenRect();
    return localRect(parentRect);
}

SANCTUARY_REGISTER(RectTransform);

}  // namespace sanctuary
