#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/input/Touch.h"
#include "platform/ui/PointerEvents.h"

namespace sanctuary {

class Canvas;
class Component;
class Runtime;
class Entity;
class Graphic;

// Routes pointer input to UI elements: the elements under a point, the
// pointer-over-UI test, presses, clicks, drags, scroll events, the selection and
// typed text. `process()` runs once per frame before the every-frame hooks and
// reads the frame's touches, the left mouse button and the scroll wheel.
//
// An element is hit when it is a Graphic with `raycastTarget` set, active and
// enabled, below an enabled canvas, and its screen rectangle (and that of every
// enabled RectMask above it) contains the point. Handlers are found from the
// front-most hit up its hierarchy.
class EventSystem {
public:
    explicit EventSystem(Runtime& engine) : runtime_(engine) {}

    // Pixels a pressed pointer must move before a drag begins (and its click is cancelled).
    float dragThreshold = 10;

    void process();

    // The graphics hit at `point` (screen pixels), front-most first: canvases by
    // descending sort order, inside one later siblings and children before earlier ones.
    std::vector<Graphic*> raycastAll(Vector2 point) const;
    // True when any UI element is hit at `point`, and everywhere while a
    // full-screen ad covers the screen.
    bool isPointOverUI(Vector2 point) const;
    // True while an interstitial of the runtime's AdScreen is showing: process()
    // then lets held pointers go without clicks and passes nothing to the controls.
    bool coveredByAd() const;
    // True when the mouse is over a UI element.
    bool isPointerOverUI() const;
    // True when the touch of `fingerId` in this frame lies over a UI element;
    // false when no such touch exists.
    bool isPointerOverUI(int fingerId) const;
    // True when `touch` (as read from Input this frame) lies over a UI element.
    bool isPointerOverUI(const Touch& touch) const { return isPointOverUI(touch.position); }

    // True while a pointer that went down on `control` is held and has not
    // turned into a drag (the control shows pressed).
    bool isPressed(const Component& control) const;

    // The selected control (the last one pressed), or nullptr.
    Component* selected() const { return selected_.get(); }
    // Makes `component` the selection (nullptr clears it): the old one is told
    // onDeselect, then the new one onSelect.
    void setSelected(Component* component);

    // Text typed on the keyboard (UTF-8; "\b" erases, "\n" ends the edit) for the
    // selected input field; delivered in the next process(). Dropped when no field is selected.
    void typeText(std::string_view utf8);

    // Clicks the element at `path` ("Canvas/Panel/Button", first name a root of a
    // loaded scene) as a user would: it becomes the selection and its click handler
    // runs. False, with the reason in `why`, when the path names no object, the
    // object is inactive, has no click handler, or the control is disabled or not interactable.
    bool clickPath(std::string_view path, std::string* why = nullptr);
    // Selects the input field at `path` and types `text` into it as typeText does,
    // at once. False, with the reason in `why`, as for clickPath.
    bool typeIntoPath(std::string_view path, std::string_view text, std::string* why = nullptr);

    // The entity at `path` in the loaded scenes (then the persistent scene), or nullptr.
    // Prefers an active match when several objects share the path.
    Entity* findPath(std::string_view path) const;

    // The enabled canvases (root and nested), in the order they were enabled;
    // references to destroyed ones test empty.
    const std::vector<Ref<Canvas>>& canvases() const { return canvases_; }

    // --- used by Canvas ---
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

private:
    struct Pointer {
        int id = mousePointerId;
        Vector2 pressPosition;
        Vector2 lastPosition;
        Ref<Component> down;   // PointerDownHandler pressed
        Ref<Component> up;     // PointerUpHandler pressed
        Ref<Component> click;  // PointerClickHandler pressed
        Ref<Component> drag;   // DragHandler pressed
        bool dragging = false;
    };

    void press(int id, Vector2 position);
    void move(int id, Vector2 position);
    void release(int id, Vector2 position, bool clickAllowed);
    Pointer* pointer(int id);
    PointerEventData eventFor(const Pointer& p, Vector2 position) const;
    bool clickOnce(Component& handler, const PointerEventData& event);

    Runtime& runtime_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Pointer> pointers_;
    Ref<Component> selected_;
    std::string pendingText_;
    std::vector<Component*> clickedThisFrame_;
};

}  // namespace sanctuary
