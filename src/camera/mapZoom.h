#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"
#include "platform/ui/PointerEvents.h"

namespace sanctuary {

// Scales a flat map element of the UI with a pinch (zoomSpeed per pixel of
// spread) or the scroll wheel over it (zoomSpeed per unit), each axis kept
// between initialScale and initialScale x maxZoom.
class mapZoom : public Behaviour, public ScrollHandler {
    SANCTUARY_COMPONENT(mapZoom)
public:
    // Lower bound of the scale; the element's scale when the component is created.
    Vector3 initialScale = Vector3::one();
    float zoomSpeed = 0.1f;
    // Upper bound as a multiple of initialScale.
    float maxZoom = 3;

    // Adds zoomSpeed x amount to each axis of the scale, clamped.
    void zoom(float amount);

    void describe(Fields& f) override;
    void onCreate() override;
    void onUpdate() override;
    void onScroll(const PointerEventData& event) override;
};

}  // namespace sanctuary
