#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/core/Vector2.h"

namespace sanctuary {

class EventSystem;
class Input;

// Turns a window's events into the engine's raw input. Positions come in window
// pixels from the top-left corner and go out from the bottom-left, as the engine
// counts them. The left mouse button is one finger (id 0); held with Ctrl it
// brings a second finger (id 1) mirrored about the window's centre, for pinch and
// twist. Real touch-screen fingers get ids from 2 up. Other buttons, the wheel,
// keys and typed text pass through; typed text goes to the selected input field.
class WindowInput {
public:
    static constexpr int mouseFinger = 0;
    static constexpr int mirroredFinger = 1;

    WindowInput(Input& input, EventSystem* events) : input_(input), events_(events) {}

    // The window's size in pixels (for flipping y and mirroring).
    void setSize(int width, int height);

    void mouseMove(Vector2 windowPixels);
    // button: 0 left, 1 right, 2 middle.
    void mouseButton(int button, bool down, Vector2 windowPixels);
    // Ctrl went down or up (with the left button held this adds or lifts the second finger).
    void mirrorModifier(bool held);
    // Wheel steps (y positive away from the user).
    void wheel(Vector2 steps);
    // A touch-screen finger: `normalised` 0..1 across the window from its top-left.
    void fingerDown(std::int64_t touchFinger, Vector2 normalised);
    void fingerMove(std::int64_t touchFinger, Vector2 normalised);
    void fingerUp(std::int64_t touchFinger);
    // A key by the engine's label ("A", "Space", "LeftControl", ...).
    void key(const std::string& label, bool down);
    // UTF-8 text typed (already composed by the platform).
    void text(const std::string& utf8);
    // The window lost focus: every finger and key held is let go.
    void releaseAll();

    Vector2 toEngine(Vector2 windowPixels) const { return {windowPixels.x, static_cast<float>(height_) - windowPixels.y}; }
    Vector2 toWindow(Vector2 enginePixels) const { return {enginePixels.x, static_cast<float>(height_) - enginePixels.y}; }
    Vector2 mirrored(Vector2 enginePixels) const {
        return {static_cast<float>(width_) - enginePixels.x, static_cast<float>(height_) - enginePixels.y};
    }

private:
    Input& input_;
    EventSystem* events_;
    int width_ = 1;
    int height_ = 1;
    bool leftDown_ = false;
    bool mirrorHeld_ = false;
    bool mirrorDown_ = false;
    Vector2 mouse_;  // engine pixels
    std::map<std::int64_t, int> fingers_;
    std::map<std::string, bool> keysHeld_;
    int nextFinger_ = 2;
};

}  // namespace sanctuary
