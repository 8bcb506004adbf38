/*
 * Works out how many pixels one canvas unit takes and which canvas heads a tree. rootLayout()
 * divides the screen by scale() to get the rectangle children are laid out in, and keeps the scale
 * as the way back to pixels. While enabled, a canvas is registered with the EventSystem, which
 * starts its hit tests from there.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Mathf.h"
#include "platform/input/Input.h"
#include "platform/core/Fields.h"
#include "platform/ui/EventSystem.h"

namespace sanctuary {

void Canvas::describe(Fields& f) {
    f.field("scaleMode", scaleMode);
    f.field("scaleFactor", scaleFactor);
    f.field("referenceResolution", referenceResolution);
    f.field("matchWidthOrHeight", matchWidthOrHeight);
    f.field("sortingOrder", sortingOrder);
    f.field("overrideSorting", overrideSorting);
}

void Canvas::onEnable() { runtime().service<EventSystem>().addCanvas(*this); }
void Canvas::onDisable() { runtime().service<EventSystem>().removeCanvas(*this); }

float Canvas::scale() const {
    const Screen& screen = runtime().service<Input>().screen();
    float s = 1;
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.width > 0 && screen.height > 0) {
        // Blending in log space keeps a 2x wider and 2x taller screen symmetric around the match.
        float byWidth = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
        float byHeight = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
        // A 1600x600 screen with reference 800x600 gives 1 by width and 0 by height; a match of
        // 0.5 blends to 0.5, a scale of about 1.41.
        s = std::exp2(Mathf::lerp(byWidth, byHeight, Mathf::clamp01(matchWidthOrHeight)));
    }
    // rootLayout() divides by this, so zero, negative and non-finite scales fall back to 1.
    return s > 0 && std::isfinite(s) ? s : 1;
}

// Enabled state is not asked here: a canvas below a disabled one does not turn into a root.
bool Canvas::isRootCanvas() const {
    for (const Entity* e = entity().parent(); e; e = e->parent())
        if (e->getComponent<Canvas>()) return false;
    return true;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* top = this;
    for (const Entity* e = entity().parent(); e; e = e->parent())
        if (const Canvas* c = e->getComponent<Canvas>()) top = c;
    return *top;
}

RectLayout Canvas::rootLayout() const {
    const Screen& screen = runtime().service<Input>().screen();
    const float s = scale();
    RectLayout layout;
    layout.rect = {0, 0, static_cast<float>(screen.width) / s, static_cast<float>(screen.height) / s};
    layout.scale = {s, s};
    return layout;
}

}  // namespace sanctuary
