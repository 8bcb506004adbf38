#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "platform/core/Fields.h"
#include "platform/ui/Canvas.h"

namespace sanctuary {

Rect RectLayout::toScreen(Rect local) const {
    Vector2 a = toScreen(Vector2{local.x, local.y});
    Vector2 b = toScreen(Vector2{local.xMax(), local.yMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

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

RectLayout RectTransform::layoutIn(const Entity& entity, const RectLayout& parent) {
    const RectTransform* self = entity.getComponent<RectTransform>();
    if (!self) return parent;
    RectLayout out;
    out.rect = self->localRect(parent.rect);
    // Scaling about the pivot: the element keeps its local rectangle and the map
    // to the screen takes the scale, so its children shrink and grow with it.
    const Vector3 s = entity.transform().localScale();
    const Vector2 p{out.rect.x + out.rect.width * self->pivot.x, out.rect.y + out.rect.height * self->pivot.y};
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    out.origin = {parent.origin.x + parent.scale.x * p.x * (1 - s.x), parent.origin.y + parent.scale.y * p.y * (1 - s.y)};
    return out;
}

RectLayout RectTransform::layoutOf(const Entity& entity) {
    std::vector<const Entity*> chain;
    for (const Entity* e = &entity; e; e = e->parent()) chain.push_back(e);
    // Start at the top-most canvas, or at the whole screen at scale 1 without one.
    size_t start = chain.size();
    RectLayout layout;
    for (size_t i = chain.size(); i-- > 0;) {
        if (const Canvas* canvas = chain[i]->getComponent<Canvas>()) {
            layout = canvas->rootLayout();
            start = i;
            break;
        }
    }
    if (start == chain.size()) {
        const Screen& screen = entity.runtime().service<Input>().screen();
        layout.rect = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    }
    for (size_t i = start; i-- > 0;) layout = layoutIn(*chain[i], layout);
    return layout;
}

Rect RectTransform::screenRect() const { return layoutOf(entity()).screenRect(); }

Vector2 RectTransform::pixelsPerUnit() const {
    const Entity* up = entity().parent();
    if (!up) return {1, 1};
    // A root canvas's own rectangle is the screen; its units come from the canvas scale.
    if (const Canvas* canvas = entity().getComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        float s = canvas->scale();
        return {s, s};
    }
    return layoutOf(*up).scale;
}

}  // namespace sanctuary
