/*
 * Checks how a tween carries a panel between a closed and an open pose, first driven from code and
 * then by a button described in a scene. toggleOpenClose switches the target pose at once, and the
 * following steps do the moving. Each World here steps 0.05 s a frame, so an expected position
 * follows from the number of steps taken.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PanelTween.h"
#include "platform/ui/RectTransform.h"
#include "support/World.h"
#include "UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A panel sliding 100 units right in 0.5 s, stepped at 0.05 s a frame.
struct Slide {
    explicit Slide(World& w) {
        Canvas& canvas = makeCanvas(w);
        Entity& e = box(w, "Panel", canvas.entity(), {0, 0, 100, 100});
        rect = e.getComponent<RectTransform>();
        tween = &e.addComponent<PanelTween>();
        tween->closedPosition = {0, 20, 0};
        tween->openPosition = {100, 20, 0};
        tween->duration = 0.5f;
        // The poses are assigned after the component was added, so the closed one has to be
        // applied by hand; the first test relies on starting at x 0 and y 20.
        tween->snap(false);
    }
    float x() const { return rect->anchoredPosition.x; }
    RectTransform* rect;
    PanelTween* tween;
};

}  // namespace

TEST(PanelTween, TogglesBetweenPosesAndTurnsBackFromWhereItIs) {
    World w(0.05f);
    Slide panel(w);
    EXPECT_FLOAT_EQ(panel.x(), 0);
    EXPECT_FLOAT_EQ(panel.rect->anchoredPosition.y, 20);

    panel.tween->toggleOpenClose();
    EXPECT_TRUE(panel.tween->isOpen());
    // 5 x 0.05 s is 0.25 s of the 0.5 s, which makes 50 of the 100 units.
    w.step(5);  // half of the way
    EXPECT_NEAR(panel.x(), 50, 1e-3);
    EXPECT_TRUE(panel.tween->isAnimating());

    // Reversed mid-way: back to closed from 50, in the remaining share of the time.
    panel.tween->toggleOpenClose();
    EXPECT_FALSE(panel.tween->isOpen());
    // The speed stays at 10 units a frame: two frames lead from 50 to 30, and three more reach 0.
    w.step(2);
    EXPECT_NEAR(panel.x(), 30, 1e-3);
    w.step(3);
    EXPECT_NEAR(panel.x(), 0, 1e-3);
    EXPECT_FALSE(panel.tween->isAnimating());
    // Extra frames after the end must not carry the panel past its pose.
    w.step(5);
    EXPECT_NEAR(panel.x(), 0, 1e-3);

    // Opened fully, it stays open.
    panel.tween->toggleOpenClose();
    w.step(12);
    EXPECT_NEAR(panel.x(), 100, 1e-3);
    EXPECT_TRUE(panel.tween->isOpen());
}

TEST(PanelTween, MovesOnlyWhileEnabledAndCanDriveTheLocalPosition) {
    World w(0.05f);
    Slide panel(w);
    panel.tween->setEnabled(false);
    // The toggle is remembered while disabled, but the ten steps spent that way do not count:
    // after enabling, the full 0.5 s is still needed.
    panel.tween->toggleOpenClose();
    w.step(10);
    EXPECT_FLOAT_EQ(panel.x(), 0);
    panel.tween->setEnabled(true);
    w.step(10);
    EXPECT_NEAR(panel.x(), 100, 1e-3);

    Entity& marker = w.entity("marker");
    PanelTween& local = marker.addComponent<PanelTween>();
    // This target moves the entity's ordinary transform, so the marker needs no RectTransform.
    local.target = PanelTween::Target::LocalPosition;
    local.openPosition = {0, 0, 4};
    local.duration = 0;  // jumps
    local.toggleOpenClose();
    EXPECT_FLOAT_EQ(marker.transform().localPosition().z, 4);
}

TEST(PanelTween, SceneButtonsCallToggleOpenClose) {
    World w(0.05f);
    setScreen(w);
    const char* scene = R"({"entities": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Menu", "components": [
          {"type": "RectTransform"},
          {"type": "PanelTween", "fields": {"closedPosition": [-300, 0, 0], "openPosition": [0, 0, 0],
                                            "duration": 0.25, "startOpen": false}}]},
        {"name": "MenuButton", "components": [
          {"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [
            {"target": "Canvas/Menu", "component": "PanelTween", "method": "toggleOpenClose"}]}}]}]}]})";
    ASSERT_NE(w.engine().scenes().loadSceneText(scene, "menu", -1), nullptr);
    auto* menu = w.engine().find("Menu")->getComponent<RectTransform>();
    // Put in its starting pose when created.
    EXPECT_FLOAT_EQ(menu->anchoredPosition.x, -300);

    // A tap on the button (centred on the screen) opens the menu over 0.25 s.
    tap(w, 0, {500, 250});
    // Five frames of 0.05 s make up exactly the 0.25 s duration.
    w.step(5);
    EXPECT_FLOAT_EQ(menu->anchoredPosition.x, 0);
    std::string why;
    // The second click reaches the same bound method and sends the menu back.
    ASSERT_TRUE(w.engine().eventSystem().clickPath("Canvas/MenuButton", &why)) << why;
    w.step(5);
    EXPECT_FLOAT_EQ(menu->anchoredPosition.x, -300);
    EXPECT_EQ(w.log().count(LogLevel::Warning), 0);
}
