#pragma once

#include <string>

#include "platform/core/Entity.h"
#include "platform/core/Rect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/World.h"

namespace sanctuary::test {

// Small builders for UI tests: a 1000 x 500 screen and canvases at one pixel per unit.
inline void setScreen(World& w, int width = 1000, int height = 500) {
    w.input().screen().width = width;
    w.input().screen().height = height;
}

inline Canvas& makeCanvas(World& w, const std::string& name = "Canvas", int sortingOrder = 0) {
    Entity& e = w.entity(name);
    Canvas& canvas = e.addComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

// An element placed by its lower-left corner and size in its parent's units.
inline Entity& box(World& w, const std::string& name, Entity& parent, Rect r, bool withImage = true) {
    Entity& e = w.entity(name, &parent);
    RectTransform& rect = e.addComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {r.x, r.y};
    rect.sizeDelta = {r.width, r.height};
    if (withImage) e.addComponent<Image>();
    return e;
}

// A button with an image that counts its clicks in `clicks`.
inline Button& countingButton(World& w, const std::string& name, Entity& parent, Rect r, int& clicks) {
    Button& b = box(w, name, parent, r).addComponent<Button>();
    b.onClick.addListener([&clicks] { ++clicks; });
    return b;
}

// Down, a frame, up, a frame.
inline void tap(World& w, int finger, Vector2 at) {
    w.touchDown(finger, at);
    w.step();
    w.touchUp(finger);
    w.step();
}

}  // namespace sanctuary::test
