#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Entity;

// The two-finger move of the map rig on its own, for a sky camera rig: a change
// of finger distance above `threshold` pixels moves the entity along myCamera's
// view, 0.05 units per pixel of spread, refused outside heights -40..50.
class pinchZoom : public Behaviour {
    SANCTUARY_COMPONENT(pinchZoom)
public:
    // The gesture is on.
    bool inSky = true;
    // Pixels; changes of finger distance up to this are ignored.
    float threshold = 2;
    Vector3 prevPosition;
    // The camera whose forward direction the move follows.
    Ref<Entity> myCamera;

    void describe(Fields& f) override;
    void onUpdate() override;
};

}  // namespace sanctuary
