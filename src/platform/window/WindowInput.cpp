/*
 * Tracks which fingers and keys are down, so that a press already reported is not reported again
 * and a release is passed on only for something held. Mouse events go through toEngine() into
 * mouse_, and the left button and the Ctrl state together decide whether the mirrored finger
 * exists. Touch fingers get their ids from a map that lasts as long as the touch. releaseAll()
 * empties all of this state through the same raw input calls.
 */
#include "platform/window/WindowInput.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace sanctuary {

// At least one pixel each way, so a size of 0 still leaves usable factors for scaling touches.
void WindowInput::setSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void WindowInput::mouseMove(Vector2 windowPixels) {
    mouse_ = toEngine(windowPixels);
    input_.rawMouseMove(mouse_);
    if (!leftDown_) return;
    input_.rawFingerMove(mouseFinger, mouse_);
    if (mirrorDown_) input_.rawFingerMove(mirroredFinger, mirrored(mouse_));
}

void WindowInput::mouseButton(int button, bool down, Vector2 windowPixels) {
    mouse_ = toEngine(windowPixels);
    input_.rawMouseMove(mouse_);
    if (button != 0) {
        // The left button is a finger only, so that a click does not reach the UI twice.
        input_.rawMouseButton(button, down);
        return;
    }
    // A second down or up in a row ends here, after the move has been passed on.
    if (down == leftDown_) return;
    leftDown_ = down;
    if (down) {
        input_.rawFingerDown(mouseFinger, mouse_);
        // In a 1280x720 window the engine position (300, 200) is mirrored to (980, 520).
        if (mirrorHeld_) {
            input_.rawFingerDown(mirroredFinger, mirrored(mouse_));
            mirrorDown_ = true;
        }
        return;
    }
    input_.rawFingerUp(mouseFinger);
    // Asks whether the second finger is down, not whether Ctrl is held, so each lift matches an
    // earlier press.
    if (mirrorDown_) input_.rawFingerUp(mirroredFinger);
    mirrorDown_ = false;
}

void WindowInput::mirrorModifier(bool held) {
    mirrorHeld_ = held;
    // With the left button up the state is just remembered; mouseButton() reads it at the next
    // press.
    if (!leftDown_ || held == mirrorDown_) return;
    mirrorDown_ = held;
    if (held)
        input_.rawFingerDown(mirroredFinger, mirrored(mouse_));
    else
        input_.rawFingerUp(mirroredFinger);
}

void WindowInput::wheel(Vector2 steps) { input_.rawScroll(steps); }

void WindowInput::fingerDown(std::int64_t touchFinger, Vector2 normalised) {
    if (fingers_.count(touchFinger)) return;
    const int id = nextFinger_++;
    fingers_[touchFinger] = id;
    // Scaled to window pixels, then flipped: (0.25, 0.25) in a 1280x720 window becomes (320, 180)
    // and goes out as (320, 540).
    input_.rawFingerDown(id, toEngine({normalised.x * static_cast<float>(width_), normalised.y * static_cast<float>(height_)}));
}

void WindowInput::fingerMove(std::int64_t touchFinger, Vector2 normalised) {
    auto found = fingers_.find(touchFinger);
    if (found == fingers_.end()) return;
    input_.rawFingerMove(found->second,
                         toEngine({normalised.x * static_cast<float>(width_), normalised.y * static_cast<float>(height_)}));
}

void WindowInput::fingerUp(std::int64_t touchFinger) {
    auto found = fingers_.find(touchFinger);
    if (found == fingers_.end()) return;
    input_.rawFingerUp(found->second);
    fingers_.erase(found);
    // Ids are reused once every finger is up, so they stay small.
    if (fingers_.empty()) nextFinger_ = 2;
}

void WindowInput::key(const std::string& label, bool down) {
    if (label.empty()) return;
    // A label seen for the first time starts as not held, so a release without a press is dropped
    // below.
    bool& held = keysHeld_[label];
    if (held == down) return;  // key repeat
    held = down;
    input_.rawKey(label, down);
    // Both Ctrl keys count as one: letting go of one while the other is held keeps the second
    // finger.
    if (label == "LeftControl" || label == "RightControl")
        mirrorModifier(keysHeld_["LeftControl"] || keysHeld_["RightControl"]);
    // Editing keys reach the selected input field as the text system's controls.
    if (down && events_ && label == "Backspace") events_->typeText("\b");
    if (down && events_ && label == "Return") events_->typeText("\n");
}

void WindowInput::text(const std::string& utf8) {
    if (events_ && !utf8.empty()) events_->typeText(utf8);
}

void WindowInput::releaseAll() {
    // mouseButton() expects window pixels, so y is flipped here and flipped back there. Going
    // through it lifts the mirrored finger too.
    if (leftDown_) mouseButton(0, false, {mouse_.x, static_cast<float>(height_) - mouse_.y});
    for (auto& [touch, id] : fingers_) input_.rawFingerCancel(id);
    fingers_.clear();
    nextFinger_ = 2;
    for (auto& [label, held] : keysHeld_)
        if (held) {
            held = false;
            input_.rawKey(label, false);
        }
    // The loop above bypasses key(), so the Ctrl state has to be cleared here.
    mirrorHeld_ = false;
}

}  // namespace sanctuary
