/*
 * Checks how anchors, pivot, offsets, canvas scale and local scale combine into a rectangle in
 * screen pixels, measured from the lower-left corner. The tests set public fields directly and
 * read screenRect() without stepping the World, so the result has to reflect the current fields at
 * the time of the call. Scale is passed down the tree: a child's units are those of its root
 * canvas, multiplied by any local scale above it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/World.h"
#include "UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// Allows a thousandth of a pixel for float rounding.
void expectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.width, expected.width, 1e-3);
    EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

}  // namespace

TEST(RectTransform, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* what;
        // The size is added to the span between the anchors: stretched over 1000 x 500, -20 leaves
        // 980 x 480, and the centred pivot splits the margin into 10 a side. The position moves
        // the pivot: in the last row the top-left corner lands at (510, 250), so the lower edge is
        // at 250 - 20 = 230.
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // screen pixels on a 1000 x 500 canvas at scale 1
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {450, 200, 100, 100}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 980, 480}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50}, {790, 440, 200, 50}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 60}, {0, 5, 1000, 60}},
        {"pivot off-centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {10, 0}, {40, 20}, {510, 230, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        setScreen(w);
        Canvas& canvas = makeCanvas(w);
        Entity& e = w.entity("e", &canvas.entity());
        RectTransform& r = e.addComponent<RectTransform>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.position;
        r.sizeDelta = c.size;
        expectRect(r.screenRect(), c.expected);
    }
}

TEST(Canvas, ScalesItsTreeToTheScreen) {
    struct Case {
        const char* what;
        Canvas::ScaleMode mode;
        // Match 0 takes the width ratio, 1600 / 800 = 2, and match 1 the height ratio, 600 / 600 =
        // 1. Halfway, the base-2 logarithms 1 and 0 average to 0.5, and 2 to the power 0.5 is the
        // square root of 2.
        float scaleFactor, match;
        float expectedScale;
    } cases[] = {
        // Reference 800 x 600 on a 1600 x 600 screen: twice as wide, as tall.
        {"match width", Canvas::ScaleMode::ScaleWithScreenSize, 1, 0, 2},
        {"match height", Canvas::ScaleMode::ScaleWithScreenSize, 1, 1, 1},
        {"halfway, blended in log space", Canvas::ScaleMode::ScaleWithScreenSize, 1, 0.5f, std::sqrt(2.0f)},
        {"constant pixel size", Canvas::ScaleMode::ConstantPixelSize, 1.5f, 0, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        setScreen(w, 1600, 600);
        Canvas& canvas = makeCanvas(w);
        canvas.scaleMode = c.mode;
        canvas.scaleFactor = c.scaleFactor;
        // Set for the constant mode too, where it must have no effect: the width ratio would give
        // 2, not 1.5.
        canvas.referenceResolution = {800, 600};
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scale(), c.expectedScale, 1e-4);

        // A 100 x 50 element in the top-right corner keeps to the corner and grows with the scale.
        Entity& corner = w.entity("corner", &canvas.entity());
        RectTransform& r = corner.addComponent<RectTransform>();
        // With anchors and pivot all in the corner, the element can only grow left and down. At
        // scale 2 it covers 200 x 100 pixels from (1400, 500).
        r.anchorMin = r.anchorMax = r.pivot = {1, 1};
        r.sizeDelta = {100, 50};
        const float s = c.expectedScale;
        expectRect(r.screenRect(), {1600 - 100 * s, 600 - 50 * s, 100 * s, 50 * s});

        // A stretched child of it and a nested canvas lay out in the same units.
        Entity& inner = box(w, "inner", corner, {10, 10, 20, 20});
        expectRect(inner.getComponent<RectTransform>()->screenRect(),
                   {1600 - 100 * s + 10 * s, 600 - 50 * s + 10 * s, 20 * s, 20 * s});
        Entity& nested = box(w, "nested", corner, {0, 0, 50, 50});
        // A nested canvas's own factor is ignored: at scale 2 the width is 100 pixels, not 350.
        nested.addComponent<Canvas>().scaleFactor = 7;
        EXPECT_NEAR(nested.getComponent<RectTransform>()->screenRect().width, 50 * s, 1e-3);
        EXPECT_NEAR(inner.getComponent<RectTransform>()->pixelsPerUnit().x, s, 1e-4);
    }
}

TEST(RectTransform, LocalScaleGrowsTheElementAndItsChildrenAboutThePivot) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    canvas.scaleFactor = 2;
    Entity& panel = w.entity("panel", &canvas.entity());
    RectTransform& r = panel.addComponent<RectTransform>();  // centred 100 x 100, pivot in the middle
    // The width is 100 x 1.5 x 2 = 300 pixels and the height 100 x 0.5 x 2 = 100, spread evenly
    // around the centre at (500, 250).
    panel.transform().setLocalScale({1.5f, 0.5f, 1});
    // Canvas of 500 x 250 units; the panel's centre stays at the screen's centre.
    expectRect(r.screenRect(), {500 - 150, 250 - 50, 300, 100});
    Entity& child = box(w, "child", panel, {0, 0, 10, 10});
    // The child sits at the panel's (unscaled) lower-left corner, scaled with it.
    expectRect(child.getComponent<RectTransform>()->screenRect(), {350, 200, 30, 10});
}

TEST(RectTransform, WithoutACanvasTheScreenIsTheParentAtScaleOne) {
    World w;
    setScreen(w);
    Entity& e = w.entity("loose");
    RectTransform& r = e.addComponent<RectTransform>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // Zero size with full-span anchors means exactly the parent's size.
    r.sizeDelta = {0, 0};
    expectRect(r.screenRect(), {0, 0, 1000, 500});
}
