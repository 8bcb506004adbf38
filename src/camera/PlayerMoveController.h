#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Rigidbody;
class TouchPad;

// Walks the player's rigid body with the on-screen touch pad at each physics
// step, along the camera pivot's (the first child's) forward and right: the
// player walks where the camera looks.
class PlayerMoveController : public Behaviour {
    SANCTUARY_COMPONENT(PlayerMoveController)
public:
    // The walking control: x sideways, y forward, length <= 1.
    Ref<TouchPad> leftController;
    // Units per second; 0 in the sky view, 5 on the ground.
    float speedMovements = 5;
    // The body moved; its own entity's, taken before the first frame.
    Ref<Rigidbody> _rigidbody;

    void describe(Fields& f) override;
    void onStart() override;
    void onFixedUpdate() override;
};

}  // namespace sanctuary
