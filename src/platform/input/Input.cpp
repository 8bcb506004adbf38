/*
 * Turns queued device events into a picture of touches, mouse and keys that is rebuilt once per
 * frame. The raw calls only append to one queue; beginFrame() clears the one-frame flags, replays
 * the queue in order through apply(), then rebuilds the touch list. An event that would hide an
 * earlier change from the frame is deferred and becomes part of the next frame's queue, so a press
 * and its release land in different frames. Code that reads input during a frame therefore has to
 * run after beginFrame().
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace sanctuary {

namespace {
constexpr double multiTapSeconds = 0.3;
constexpr float multiTapPixels = 40;
}  // namespace

bool Input::getMouseButton(int button) const { return button >= 0 && button < 3 && buttons_[button]; }
bool Input::getMouseButtonDown(int button) const { return button >= 0 && button < 3 && buttonsDown_[button]; }
bool Input::getMouseButtonUp(int button) const { return button >= 0 && button < 3 && buttonsUp_[button]; }

float Input::getAxis(std::string_view axis) const {
    // Mouse axes are scaled but not limited: a move of 20 gives 2, while the key axes below stay
    // within -1..1.
    if (axis == "Mouse X") return mouseDelta_.x * 0.1f;
    if (axis == "Mouse Y") return mouseDelta_.y * 0.1f;
    if (axis == "Horizontal")
        return ((getKey("Right") || getKey("D")) ? 1.0f : 0.0f) - ((getKey("Left") || getKey("A")) ? 1.0f : 0.0f);
    if (axis == "Vertical")
        return ((getKey("Up") || getKey("W")) ? 1.0f : 0.0f) - ((getKey("Down") || getKey("S")) ? 1.0f : 0.0f);
    return 0;
}

void Input::rawFingerDown(int fingerId, Vector2 position) { queue_.push_back({RawEvent::Down, fingerId, position}); }
void Input::rawFingerMove(int fingerId, Vector2 position) { queue_.push_back({RawEvent::Move, fingerId, position}); }
void Input::rawFingerUp(int fingerId) { queue_.push_back({RawEvent::Up, fingerId, {}}); }
void Input::rawFingerCancel(int fingerId) { queue_.push_back({RawEvent::Cancel, fingerId, {}}); }
void Input::rawMouseMove(Vector2 position) { queue_.push_back({RawEvent::MouseMove, 0, position}); }
void Input::rawMouseButton(int button, bool down) { queue_.push_back({RawEvent::MouseButton, button, {}, down}); }
void Input::rawScroll(Vector2 delta) { queue_.push_back({RawEvent::Scroll, 0, delta}); }
void Input::rawKey(std::string key, bool down) { queue_.push_back({RawEvent::Key, 0, {}, down, std::move(key)}); }

// Starts from the touches already applied and lets the queued events override them in order, so
// the answer is current even before the next beginFrame().
bool Input::rawFingerIsDown(int fingerId) const {
    bool down = std::any_of(fingers_.begin(), fingers_.end(),
                            [&](const Finger& f) { return f.id == fingerId && !f.ended && !f.canceled; });
    for (const RawEvent& e : queue_) {
        if (e.id != fingerId) continue;
        if (e.kind == RawEvent::Down) down = true;
        if (e.kind == RawEvent::Up || e.kind == RawEvent::Cancel) down = false;
    }
    return down;
}

// Applies one event to the live state, or puts it on `deferred` unchanged when the frame has to
// see an earlier change first.
void Input::apply(const RawEvent& e, std::vector<RawEvent>& deferred) {
    const double now = runtime_.time().time();
    auto finger = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.id; });
    switch (e.kind) {
        case RawEvent::Down: {
            if (finger != fingers_.end()) {
                // The same finger id again before its end was shown: show the end first.
                deferred.push_back(e);
                return;
            }
            Finger f{e.id, e.position, e.position};
            f.begun = true;
            f.lastSample = now;
            // With the last lift at 1.0 s, a touch at 1.25 s within 40 pixels raises the tap count
            // from 1 to 2; at 1.4 s it starts again at 1. The tiny addend absorbs rounding at the
            // limit.
            bool repeat = lastTapTime_ >= 0 && now - lastTapTime_ <= multiTapSeconds + 1e-9 &&
                          Vector2::distance(lastTapPosition_, e.position) <= multiTapPixels;
            f.tapCount = repeat ? lastTapCount_ + 1 : 1;
            fingers_.push_back(f);
            return;
        }
        case RawEvent::Move:
            if (finger == fingers_.end()) return;
            if (finger->ended || finger->canceled) return;
            // lastPosition stays as it is, so several moves in one batch add up to a single delta.
            finger->position = e.position;
            return;
        case RawEvent::Up:
        case RawEvent::Cancel:
            if (finger == fingers_.end()) return;
            if (finger->begun && !finger->shown) {
                // Down and up between two frames: let the frame see the touch begin first.
                deferred.push_back(e);
                return;
            }
            if (e.kind == RawEvent::Up) {
                finger->ended = true;
                // Only a lift records a tap; a cancelled touch leaves the earlier tap data alone.
                lastTapTime_ = now;
                lastTapPosition_ = finger->position;
                lastTapCount_ = finger->tapCount;
            } else {
                finger->canceled = true;
            }
            return;
        case RawEvent::MouseMove: mousePosition_ = e.position; return;
        case RawEvent::MouseButton: {
            if (e.id < 0 || e.id > 2) return;
            if (e.down == buttons_[e.id]) return;
            // A release in the same frame as its press waits, so the button reads as held for at
            // least one frame.
            if (!e.down && buttonsDown_[e.id]) {
                deferred.push_back(e);
                return;
            }
            buttons_[e.id] = e.down;
            (e.down ? buttonsDown_ : buttonsUp_)[e.id] = true;
            return;
        }
        case RawEvent::Scroll: scrollDelta_ += e.position; return;
        case RawEvent::Key:
            if (e.down) {
                // insert() tells whether the key was new, so repeated down events for a held key
                // don't count as fresh presses.
                if (held_.insert(e.key).second) pressed_.insert(e.key);
            } else {
                if (pressed_.count(e.key)) {
                    deferred.push_back(e);
                    return;
                }
                if (held_.erase(e.key)) released_.insert(e.key);
            }
            return;
    }
}

void Input::beginFrame() {
    // Runs before the queue is taken, so events the source adds here still count in this frame.
    if (source_) source_(*this, runtime_.time().time());
    screen_.followDevice();

    // Touches whose end was shown last frame are gone now.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [](const Finger& f) { return f.shown && (f.ended || f.canceled); }),
                   fingers_.end());
    pressed_.clear();
    released_.clear();
    for (int i = 0; i < 3; ++i) buttonsDown_[i] = buttonsUp_[i] = false;
    scrollDelta_ = {};

    // Down, up and down again of one finger in a single batch take three frames: the first shows
    // the begin, the second the end, and the third, once the ended touch is erased, the new begin.
    std::vector<RawEvent> events;
    events.swap(queue_);
    std::vector<RawEvent> deferred;
    for (const RawEvent& e : events) {
        // Once one event of a finger or key waits for the next frame, the later ones wait too.
        bool blocked = std::any_of(deferred.begin(), deferred.end(), [&](const RawEvent& d) {
            if (e.kind == RawEvent::Key || d.kind == RawEvent::Key) return e.kind == d.kind && e.key == d.key;
            // Relies on the finger kinds being declared up to Cancel, ahead of the mouse, scroll
            // and key kinds.
            bool fingerEvent = e.kind <= RawEvent::Cancel, fingerDeferred = d.kind <= RawEvent::Cancel;
            if (fingerEvent && fingerDeferred) return e.id == d.id;
            return e.kind == RawEvent::MouseButton && d.kind == RawEvent::MouseButton && e.id == d.id;
        });
        if (blocked)
            deferred.push_back(e);
        else
            apply(e, deferred);
    }
    queue_ = std::move(deferred);

    mouseDelta_ = mousePosition_ - lastMousePosition_;
    lastMousePosition_ = mousePosition_;

    const double now = runtime_.time().time();
    touches_.clear();
    for (Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // A new touch reports no movement even if moves arrived in the same batch; its position
        // already includes them.
        t.deltaPosition = f.begun ? Vector2{} : f.position - f.lastPosition;
        t.tapCount = f.tapCount;
        t.deltaTime = static_cast<float>(now - f.lastSample);
        // The order decides ties: a touch that moved and then lifted in one batch reports Ended,
        // with its last movement still in deltaPosition.
        if (f.canceled)
            t.phase = TouchPhase::Canceled;
        else if (f.ended)
            t.phase = TouchPhase::Ended;
        else if (f.begun)
            t.phase = TouchPhase::Began;
        else if (t.deltaPosition.sqrMagnitude() > 0)
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        touches_.push_back(t);
        f.lastPosition = f.position;
        f.lastSample = now;
        f.begun = false;
        // From here on apply() accepts this touch's end, and once ended it is erased by the next
        // beginFrame().
        f.shown = true;
    }
}

void Input::endFrame() {}

}  // namespace sanctuary
