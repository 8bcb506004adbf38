/*
 * Checks how a screen point is resolved to UI objects and what follows from it: raycast order,
 * pointer-over queries, clicks and scrolling. Each test builds a small scene, feeds raw input into
 * the world and steps it, because pointer input takes effect in a step and not when it is queued.
 * Raycasts and clickPath are called directly and answer at once. Box rectangles are given as x, y,
 * width and height, relative to the parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "support/World.h"
#include "UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// The names come front to back, as raycastAll returns them, so the first one is the object a
// pointer would hit.
std::vector<std::string> namesAt(World& w, Vector2 p) {
    std::vector<std::string> names;
    for (Graphic* g : w.engine().eventSystem().raycastAll(p)) names.push_back(g->entity().name());
    return names;
}

// Records the scroll events it is handed.
class ScrollProbe : public Behaviour, public ScrollHandler {
    SANCTUARY_COMPONENT(ScrollProbe)
public:
    std::vector<Vector2> scrolls;
    void onScroll(const PointerEventData& event) override { scrolls.push_back(event.scrollDelta); }
};

}  // namespace

TEST(EventSystem, RaycastOrdersCanvasesBySortOrderAndLaterSiblingsInFront) {
    World w;
    setScreen(w);
    // The front canvas comes first in the scene; its sort order still puts it in front.
    Canvas& front = makeCanvas(w, "Front", 5);
    front.entity().addComponent<Image>();
    Canvas& back = makeCanvas(w, "Back", 0);
    back.entity().addComponent<Image>();
    Entity& a = box(w, "A", back.entity(), {100, 100, 200, 200});
    box(w, "A1", a, {0, 0, 100, 100});
    box(w, "B", back.entity(), {150, 150, 200, 200});
    // Inside all of them: A spans 100 to 300, A1 100 to 200 and B 150 to 350 on both axes. Only
    // the drawing order can therefore decide the result: B is a later sibling than A, and A1 is a
    // child in front of its parent.
    const Vector2 p{160, 160};

    EXPECT_EQ(namesAt(w, p), (std::vector<std::string>{"Front", "B", "A1", "A", "Back"}));
    // Below the 0 of Back, so the whole canvas moves behind the other one.
    front.sortingOrder = -1;
    EXPECT_EQ(namesAt(w, p), (std::vector<std::string>{"B", "A1", "A", "Back", "Front"}));
    // Only raycast targets that are active and enabled count; a child stays when its parent's image goes.
    back.entity().find("B")->getComponent<Image>()->raycastTarget = false;
    // Disables the image only. A stays active, so its child A1 is still hit, whereas
    // setActive(false) on Front takes out the entity itself.
    a.getComponent<Image>()->setEnabled(false);
    front.entity().setActive(false);
    EXPECT_EQ(namesAt(w, p), (std::vector<std::string>{"A1", "Back"}));
    // A disabled canvas hides its whole tree.
    back.setEnabled(false);
    EXPECT_TRUE(namesAt(w, p).empty());
}

TEST(EventSystem, NestedCanvasesAndMasks) {
    World w;
    setScreen(w);
    Canvas& root = makeCanvas(w, "Root");
    Entity& top = box(w, "Top", root.entity(), {0, 0, 400, 400});
    // Made without an image, so Popup covers the tested point but is missing from the lists; it
    // only carries the nested canvas.
    Entity& popup = box(w, "Popup", root.entity(), {0, 0, 400, 400}, false);
    Canvas& nested = popup.addComponent<Canvas>();
    box(w, "Inner", popup, {0, 0, 50, 50});
    // Without its own sorting the nested canvas draws in hierarchy order, after Top.
    EXPECT_EQ(namesAt(w, {10, 10}), (std::vector<std::string>{"Inner", "Top"}));
    // From here the nested canvas is placed by its own order and no longer by its position in the
    // hierarchy, so -3 puts Inner behind Top.
    nested.overrideSorting = true;
    nested.sortingOrder = -3;
    EXPECT_EQ(namesAt(w, {10, 10}), (std::vector<std::string>{"Top", "Inner"}));

    // A mask clips its subtree to its own rectangle, itself included.
    top.addComponent<RectMask>();
    // Spans 350 to 550 while the mask ends at 400. The point at 390 hits it; the point at 450 lies
    // within its rectangle but outside the mask, so it hits nothing.
    box(w, "Spill", top, {350, 350, 200, 200});
    EXPECT_EQ(namesAt(w, {390, 390}), (std::vector<std::string>{"Spill", "Top"}));
    EXPECT_TRUE(namesAt(w, {450, 450}).empty());
}

TEST(EventSystem, PointerOverUiForTouchesAndTheMouse) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    box(w, "Pad", canvas.entity(), {0, 0, 200, 200});
    EventSystem& events = w.engine().eventSystem();

    // Finger ids are free numbers and not positions in the touch list: finger 3 is touch 0 and
    // finger 7 is touch 1.
    w.touchDown(3, {50, 50});
    w.touchDown(7, {600, 300});
    w.input().rawMouseMove({150, 150});
    w.step();
    EXPECT_TRUE(events.isPointerOverUI(3));
    EXPECT_FALSE(events.isPointerOverUI(7));
    EXPECT_TRUE(events.isPointerOverUI(w.input().getTouch(0)));
    EXPECT_FALSE(events.isPointerOverUI(w.input().getTouch(1)));
    EXPECT_FALSE(events.isPointerOverUI(42));  // no such finger
    EXPECT_TRUE(events.isPointerOverUI());
    // The touch is still seen in the frame it ends, where it ended.
    w.touchMove(3, {500, 50});
    w.touchUp(7);
    w.input().rawMouseMove({900, 10});
    w.step();
    EXPECT_FALSE(events.isPointerOverUI(3));
    EXPECT_FALSE(events.isPointerOverUI(7));
    EXPECT_FALSE(events.isPointerOverUI());
    // One step after its end finger 7 is forgotten and is treated like an unknown id.
    w.step();
    EXPECT_FALSE(events.isPointerOverUI(7));
}

TEST(EventSystem, ClickNeedsPressAndReleaseOnTheSameLiveButton) {
    struct Case {
        const char* what;
        Vector2 down, up;
        bool cancel;
        int expectA, expectB;
    } cases[] = {
        {"tap on A", {50, 50}, {60, 60}, false, 1, 0},
        {"press on A, release on B", {50, 50}, {250, 50}, false, 0, 0},
        {"press on A, release off the UI", {50, 50}, {700, 400}, false, 0, 0},
        {"press off the UI, release on A", {700, 400}, {50, 50}, false, 0, 0},
        {"touch cancelled on A", {50, 50}, {50, 50}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per row, so no press or count carries over into the next one.
        World w;
        setScreen(w);
        Canvas& canvas = makeCanvas(w);
        int clicksA = 0, clicksB = 0;
        countingButton(w, "A", canvas.entity(), {0, 0, 100, 100}, clicksA);
        countingButton(w, "B", canvas.entity(), {200, 0, 100, 100}, clicksB);
        w.touchDown(0, c.down);
        w.step();
        // Moved and stepped before the release, so the pointer is already at its new place when
        // the finger lifts.
        w.touchMove(0, c.up);
        w.step();
        if (c.cancel)
            w.input().rawFingerCancel(0);
        else
            w.touchUp(0);
        // The second step would bring out a click that arrived a frame late.
        w.step(2);
        EXPECT_EQ(clicksA, c.expectA);
        EXPECT_EQ(clicksB, c.expectB);
    }
}

TEST(EventSystem, DisabledOrNonInteractableButtonsGetNoClick) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    int clicks = 0;
    Button& button = countingButton(w, "A", canvas.entity(), {0, 0, 100, 100}, clicks);

    // The mouse's left button clicks as a finger does; the right one does not.
    w.input().rawMouseMove({50, 50});
    w.input().rawMouseButton(0, true);
    w.step();
    w.input().rawMouseButton(0, false);
    w.step();
    EXPECT_EQ(clicks, 1);
    w.input().rawMouseButton(1, true);
    w.step();
    w.input().rawMouseButton(1, false);
    w.step();
    EXPECT_EQ(clicks, 1);

    button.interactable = false;
    tap(w, 0, {50, 50});
    EXPECT_EQ(clicks, 1);
    button.interactable = true;
    button.setEnabled(false);
    tap(w, 0, {50, 50});
    EXPECT_EQ(clicks, 1);
    // Disabled between press and release: still no click.
    button.setEnabled(true);
    // The press lands on a working button, and it is disabled before the release is processed. The
    // button's state at the release must therefore count, not only its state at the press.
    w.touchDown(0, {50, 50});
    w.step();
    button.setEnabled(false);
    w.touchUp(0);
    w.step();
    EXPECT_EQ(clicks, 1);
    // The direct call refuses too, so the rule does not depend on the pointer path.
    EXPECT_FALSE(button.click());
}

TEST(EventSystem, ScrollGoesToTheNearestLiveHandlerUnderTheMouse) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    Entity& outer = box(w, "Outer", canvas.entity(), {0, 0, 400, 400});
    ScrollProbe& outerProbe = outer.addComponent<ScrollProbe>();
    Entity& inner = box(w, "Inner", outer, {0, 0, 100, 100});
    // The front object at (10, 10), without a handler of its own, so the search has to climb to
    // its parents.
    box(w, "Label", inner, {0, 0, 50, 50});
    ScrollProbe& innerProbe = inner.addComponent<ScrollProbe>();

    // Move and scroll go into the same step, so the scroll is judged at the new mouse position.
    auto scroll = [&](Vector2 at, float dy) {
        w.input().rawMouseMove(at);
        w.input().rawScroll({0, dy});
        w.step();
    };
    scroll({10, 10}, 1);  // over Label: its parent Inner handles it
    scroll({300, 300}, -2);  // over Outer only
    innerProbe.setEnabled(false);
    scroll({10, 10}, 3);  // a disabled handler passes it up
    scroll({900, 450}, 4);  // not over the UI: nobody
    // Three of the four scrolls are accounted for, one here and two on Outer, which shows that the
    // last one went to nobody. The distinct amounts tell which scroll went where.
    ASSERT_EQ(innerProbe.scrolls.size(), 1u);
    EXPECT_EQ(innerProbe.scrolls[0], (Vector2{0, 1}));
    ASSERT_EQ(outerProbe.scrolls.size(), 2u);
    EXPECT_EQ(outerProbe.scrolls[0], (Vector2{0, -2}));
    EXPECT_EQ(outerProbe.scrolls[1], (Vector2{0, 3}));
}

TEST(EventSystem, ClickPathRunsTheButtonOrSaysWhyNot) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    Entity& panel = box(w, "Panel", canvas.entity(), {0, 0, 500, 500});
    int clicks = 0;
    // All four buttons share one counter and one rectangle. Button is the rearmost of them, so its
    // click shows that clickPath goes by the path and not by what a pointer would hit.
    countingButton(w, "Button", panel, {0, 0, 100, 100}, clicks);
    countingButton(w, "Off", panel, {0, 0, 100, 100}, clicks).setEnabled(false);
    countingButton(w, "Locked", panel, {0, 0, 100, 100}, clicks).interactable = false;
    countingButton(w, "Hidden", panel, {0, 0, 100, 100}, clicks).entity().setActive(false);
    EventSystem& events = w.engine().eventSystem();

    std::string why;
    EXPECT_TRUE(events.clickPath("Canvas/Panel/Button", &why));
    // Counted without a step: the click runs inside the call.
    EXPECT_EQ(clicks, 1);
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"Canvas/Panel/Missing", "no object at \"Canvas/Panel/Missing\""},
        {"Canvas/Panel/Off", "the Button of \"Canvas/Panel/Off\" is disabled"},
        {"Canvas/Panel/Locked", "the Button of \"Canvas/Panel/Locked\" is not interactable"},
        {"Canvas/Panel/Hidden", "\"Canvas/Panel/Hidden\" is inactive"},
        {"Canvas/Panel", "\"Canvas/Panel\" has no Button or other clickable control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied first, so a reason left by the previous row cannot pass for this one's.
        why.clear();
        EXPECT_FALSE(events.clickPath(c.path, &why));
        EXPECT_EQ(why, c.reason);
    }
    // Still the one click from before the table: none of the refused paths ran a handler.
    EXPECT_EQ(clicks, 1);
}
