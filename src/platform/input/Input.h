#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/input/Screen.h"
#include "platform/input/Touch.h"

namespace sanctuary {

class Runtime;

// Touches, mouse, keys and screen state for the current frame. Raw input (from
// the window, a touch screen or a script) is fed in through the raw* calls at
// any time on the main thread and shows in the frame that begins next.
// Keys are named by their label: "A".."Z", "0".."9", "Escape", "Space", "Return",
// "LeftShift", "LeftControl", "Up", "Down", "Left", "Right".
class Input {
public:
    explicit Input(Runtime& engine) : runtime_(engine) {}

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at `index` (0..touchCount()-1) in the order fingers went down.
    const Touch& getTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
    const std::vector<Touch>& touches() const { return touches_; }

    Vector2 mousePosition() const { return mousePosition_; }
    // Buttons: 0 left, 1 right, 2 middle.
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    // Scroll wheel movement this frame (y: positive away from the user).
    Vector2 mouseScrollDelta() const { return scrollDelta_; }

    bool getKey(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    bool getKeyDown(std::string_view key) const { return pressed_.count(std::string(key)) > 0; }
    bool getKeyUp(std::string_view key) const { return released_.count(std::string(key)) > 0; }
    // "Mouse X" and "Mouse Y": mouse movement this frame in pixels times 0.1;
    // "Horizontal" and "Vertical": -1..1 from the arrow and WASD keys.
    float getAxis(std::string_view axis) const;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // --- raw input ---
    void rawFingerDown(int fingerId, Vector2 position);
    void rawFingerMove(int fingerId, Vector2 position);
    void rawFingerUp(int fingerId);
    void rawFingerCancel(int fingerId);
    void rawMouseMove(Vector2 position);
    void rawMouseButton(int button, bool down);
    void rawScroll(Vector2 delta);
    void rawKey(std::string key, bool down);
    // Fingers currently down in the raw state.
    bool rawFingerIsDown(int fingerId) const;

    // A source of raw input polled at the start of each frame with the game time
    // (the headless runner's script).
    void setSource(std::function<void(Input&, double time)> source) { source_ = std::move(source); }

    // --- frame loop ---
    void beginFrame();
    void endFrame();

private:
    struct RawEvent {
        enum Kind { Down, Move, Up, Cancel, MouseMove, MouseButton, Scroll, Key } kind;
        int id = 0;
        Vector2 position;
        bool down = false;
        std::string key = {};
    };
    struct Finger {
        int id;
        Vector2 position;
        Vector2 lastPosition;
        bool begun = false;      // went down since the last frame
        bool ended = false;      // came up since the last frame
        bool canceled = false;
        bool shown = false;      // has been reported in a frame
        int tapCount = 1;
        double lastSample = 0;
    };
    void apply(const RawEvent& e, std::vector<RawEvent>& deferred);

    Runtime& runtime_;
    std::vector<RawEvent> queue_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    Vector2 mousePosition_;
    Vector2 lastMousePosition_;
    Vector2 mouseDelta_;
    Vector2 scrollDelta_;
    bool buttons_[3] = {false, false, false};
    bool buttonsDown_[3] = {false, false, false};
    bool buttonsUp_[3] = {false, false, false};
    std::set<std::string> held_;
    std::set<std::string> pressed_;
    std::set<std::string> released_;
    // The last tap, for counting taps in a row.
    double lastTapTime_ = -1;
    Vector2 lastTapPosition_;
    int lastTapCount_ = 0;
    Screen screen_;
    std::function<void(Input&, double)> source_;
};

}  // namespace sanctuary
