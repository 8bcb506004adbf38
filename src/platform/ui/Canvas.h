#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector2.h"
#include "platform/ui/RectTransform.h"

namespace sanctuary {

// The root of a UI tree, drawn over the 3D view. A root canvas (one with no
// canvas above it) covers the whole screen and sets how many pixels one canvas
// unit takes; its children lay out in canvas units. Canvases draw in ascending
// `sortingOrder` (ties in scene order); inside one, later siblings draw in front.
// A canvas below another is laid out like any element and sorts with its parent
// unless `overrideSorting` is set. A disabled canvas hides its tree from input.
class Canvas : public Behaviour {
    SANCTUARY_COMPONENT(Canvas)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
    // Pixels per canvas unit under ConstantPixelSize, > 0.
    float scaleFactor = 1;
    // Under ScaleWithScreenSize: the canvas size (units) the layout was made for.
    Vector2 referenceResolution{800, 600};
    // Under ScaleWithScreenSize: 0 scales with the width, 1 with the height, in
    // between blends the two (logarithmically).
    float matchWidthOrHeight = 0;
    int sortingOrder = 0;
    // For a canvas below another: draw and sort with its own `sortingOrder`.
    bool overrideSorting = false;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    // Pixels per canvas unit for the current screen size (> 0).
    float scale() const;
    // True when no canvas lies above this one.
    bool isRootCanvas() const;
    // The top-most canvas of this canvas's tree (itself for a root canvas).
    const Canvas& rootCanvas() const;
    // The screen as this root canvas lays it out: the rectangle in canvas units
    // and the map to pixels.
    RectLayout rootLayout() const;
};

}  // namespace sanctuary
