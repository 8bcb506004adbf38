#pragma once

#include "platform/core/Vector2.h"

// The pointer event a UI handler receives and the handler interfaces. A component
// takes part by deriving from one or more of these next to Behaviour; the event
// system hands each event to the nearest active and enabled handler on the
// element under the pointer or up its hierarchy.

namespace sanctuary {

// The pointer id of the left mouse button; touches use their finger id (>= 0).
inline constexpr int mousePointerId = -1;

// One pointer's state at an event. Positions in screen pixels, y up.
struct PointerEventData {
    int pointerId = mousePointerId;
    Vector2 position;
    // Where the pointer went down.
    Vector2 pressPosition;
    // Movement since the previous event of this pointer, pixels (the first drag
    // event: since the press).
    Vector2 delta;
    // Scroll wheel movement (scroll events only; y positive away from the user).
    Vector2 scrollDelta;
};

// Told when a pointer goes down on the element.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& event) = 0;
};

// Told when a pointer that went down on the element comes up (wherever it is).
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEventData& event) = 0;
};

// Told when a pointer went down and came up on the element without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEventData& event) = 0;
};

// Told when a pointer that went down on the element moves past the drag
// threshold, at each move after that, and when it comes up. A drag cancels the click.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(const PointerEventData& event) {}
    virtual void onDrag(const PointerEventData& event) = 0;
    virtual void onEndDrag(const PointerEventData& event) {}
};

// Told when the scroll wheel moves while the mouse is over the element.
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(const PointerEventData& event) = 0;
};

// Told when the element becomes the event system's selection (a press on it) and
// when it stops being it (a press elsewhere, or it went away).
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void onSelect() {}
    virtual void onDeselect() {}
};

}  // namespace sanctuary
