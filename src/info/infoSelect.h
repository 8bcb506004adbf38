#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"

namespace sanctuary {

class Camera;

// Opens info dots by touch: when the first touch ends (the left mouse button is
// released, in the editor on a desktop) over the 3D view, a ray from the camera
// on this object through that point, against `layerToRaycastTo`, up to 200
// units, that hits an object tagged "Respawn" opens its infoController and adds
// one click to the AdInitializer on the object named "AdInitializer".
class infoSelect : public Behaviour {
    SANCTUARY_COMPONENT(infoSelect)
public:
    static constexpr float maxDistance = 200.0f;

    int32_t layerToRaycastTo = -1;  // a layer mask; all layers by default
    Ref<Camera> cam;

    // Selects at a screen point (pixels).
    void selectAt(Vector2 point);

    void describe(Fields& f) override;
    void onStart() override;
    void onUpdate() override;
};

}  // namespace sanctuary
