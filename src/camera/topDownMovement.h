#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/input/Touch.h"

namespace sanctuary {

class Entity;

// Moves a top-down camera rig over the map: one finger pans it (the map follows
// the finger, 0.01 units per pixel, steered by the first child's forward and
// right), two fingers move it along myCamera's view (0.05 units per pixel of
// spread, refused outside heights -40..50), and a tap leaves for the scene at
// build index 2.
//
// A tap is one finger that goes down and comes up without moving more than
// tapSlop pixels in all and without a second finger joining it.
class topDownMovement : public Behaviour {
    SANCTUARY_COMPONENT(topDownMovement)
public:
    // The camera whose forward direction the two-finger move follows.
    Ref<Entity> myCamera;
    // The rig's position before the last two-finger step.
    Vector3 prevPosition;
    // A one-finger pan is in progress.
    bool startSlide = false;
    // Frames the current finger has been held without moving; 0 once it moved.
    int tapCount = 0;
    // Pixels of movement a touch may show and still count as a tap.
    float tapSlop = 10;

    // Loads the scene at build index 2, replacing every loaded scene.
    void goToScene();
    // Moves the rig along myCamera's forward by (previous - current) x -0.05; a
    // step that would leave the height band -40..50 is refused whole.
    void zoom(float previousDistance, float currentDistance);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onUpdate() override;

private:
    void pan(const Touch& touch);
    // Movement the current touch has shown since it began; broken by a second finger.
    float travelled_ = 0;
    bool tapBroken_ = false;
};

}  // namespace sanctuary
