#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "support/World.h"
#include "UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A 200-unit-tall viewport at (100, 100) on a canvas at two pixels per unit, with
// 600 units of content: 400 units (800 pixels) of it hidden at any time.
struct List {
    explicit List(World& w) {
        setScreen(w, 2000, 1000);
        Canvas& canvas = makeCanvas(w);
        canvas.scaleFactor = 2;
        Entity& view = box(w, "View", canvas.entity(), {100, 100, 300, 200});
        view.addComponent<RectMask>();
        scroll = &view.addComponent<ScrollView>();
        Entity& c = box(w, "Content", view, {0, 0, 300, 600}, false);
        content = c.getComponent<RectTransform>();
        box(w, "Row", c, {0, 0, 300, 600}, false).addComponent<Text>();
        row = &countingButton(w, "Button", c, {0, 0, 300, 600}, clicks);
        scroll->content = content;
        scroll->onValueChanged.addListener([this](float v) { values.push_back(v); });
        w.step();
    }
    float contentTop() const { return content->screenRect().yMax(); }
    ScrollView* scroll;
    RectTransform* content;
    Button* row;
    int clicks = 0;
    std::vector<float> values;
};

}  // namespace

TEST(ScrollView, WheelOverTheContentScrollsWithinRange) {
    World w;
    List list(w);
    // Position 1 shows the top: content top meets the viewport top (300 units = 600 px).
    EXPECT_FLOAT_EQ(list.scroll->verticalNormalizedPosition(), 1);
    EXPECT_NEAR(list.contentTop(), 600, 1e-3);

    // One step down over a row inside the content: 20 units (40 px) of 400 units.
    w.input().rawMouseMove({300, 300});
    w.input().rawScroll({0, -1});
    w.step();
    EXPECT_NEAR(list.scroll->verticalNormalizedPosition(), 0.95f, 1e-5);
    EXPECT_NEAR(list.contentTop(), 640, 1e-3);
    ASSERT_EQ(list.values.size(), 1u);

    // Far down it stops at the bottom: content bottom meets the viewport bottom.
    w.input().rawScroll({0, -100});
    w.step();
    EXPECT_FLOAT_EQ(list.scroll->verticalNormalizedPosition(), 0);
    EXPECT_NEAR(list.content->screenRect().y, 200, 1e-3);
    // Above the viewport the content reaches on, but the mask lets none of it catch the wheel.
    w.input().rawMouseMove({300, 700});
    w.input().rawScroll({0, 5});
    w.step();
    EXPECT_FLOAT_EQ(list.scroll->verticalNormalizedPosition(), 0);
    EXPECT_EQ(list.values.size(), 2u);
}

TEST(ScrollView, DragFollowsTheFingerAndCancelsTheClick) {
    World w;
    List list(w);
    w.touchDown(0, {300, 300});
    w.step();
    w.touchMove(0, {300, 305});  // under the drag threshold: nothing moves yet
    w.step();
    EXPECT_NEAR(list.contentTop(), 600, 1e-3);
    w.touchMove(0, {300, 380});  // 80 px up from the press: the content follows all of it
    w.step();
    EXPECT_NEAR(list.contentTop(), 680, 1e-3);
    EXPECT_NEAR(list.scroll->verticalNormalizedPosition(), 0.9f, 1e-5);
    w.touchUp(0);
    w.step();
    EXPECT_EQ(list.clicks, 0);
    // A tap without a drag still clicks the row.
    tap(w, 1, {300, 380});
    EXPECT_EQ(list.clicks, 1);
}

TEST(ScrollView, ContentSmallerThanTheViewportStaysAtTheTop) {
    World w;
    List list(w);
    list.content->sizeDelta.y = 100;
    w.step();
    EXPECT_NEAR(list.contentTop(), 600, 1e-3);
    list.scroll->setVerticalNormalizedPosition(0);
    EXPECT_NEAR(list.contentTop(), 600, 1e-3);
    w.input().rawMouseMove({300, 550});
    w.input().rawScroll({0, -3});
    w.step();
    EXPECT_NEAR(list.contentTop(), 600, 1e-3);
}
