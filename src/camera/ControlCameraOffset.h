#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Camera;

// Moves its entity to the point at the centre of a camera's view.
class ControlCameraOffset : public Behaviour {
    SANCTUARY_COMPONENT(ControlCameraOffset)
public:
    Ref<Camera> myCam;

    // Casts a ray from `myCam` through the view's centre, up to 3000 units on the
    // default ray-cast layers; on a hit the entity moves to the hit point,
    // otherwise nothing changes.
    void changePosition();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
