#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector2.h"

namespace sanctuary {

struct Touch;

// Base of the on-screen sticks: follows the first finger that goes down inside
// the element's rectangle until it lifts or is cancelled, and turns its distance
// from an origin into a 2-D vector (-1..1 per axis, length <= 1; x right, y up).
// The vector is zero while no finger is held.
class OnScreenControl : public Behaviour {
public:
    // Finger distance from the origin, in screen pixels, that gives full deflection (> 0).
    float movementRange = 50;

    void describe(Fields& f) override;

    // The current vector: x sideways (right positive), y forward (up positive).
    Vector2 value() const { return value_; }
    // True while a finger drives the control.
    bool isHeld() const { return finger_ >= 0; }
    // The finger driving the control, or -1.
    int fingerId() const { return finger_; }
    // Sets the vector directly (tests, scripted runs); clamped to length 1. It holds
    // until a finger next moves the control.
    void setValue(Vector2 v);

    void onUpdate() override;
    void onDisable() override;

protected:
    // Where a finger's deflection is measured from, given where it went down (pixels).
    virtual Vector2 originFor(Vector2 pressPosition) const = 0;
    // Called whenever the vector changes (the joystick moves its handle).
    virtual void valueChanged() {}

private:
    void follow(const Touch& touch);
    void release();

    Vector2 value_;
    Vector2 origin_;
    int finger_ = -1;
};

}  // namespace sanctuary
