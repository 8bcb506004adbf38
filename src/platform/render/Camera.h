#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Runtime;

// A perspective camera looking along its entity's forward (+z), up along +y.
// Screen points are pixels from the lower-left corner of the screen (size from
// the engine's input screen); viewport points run 0..1 across the camera's own
// rectangle. World-to-screen z is the distance in front of the camera, in units.
class Camera : public Behaviour {
    SANCTUARY_COMPONENT(Camera)
public:
    // Vertical field of view in degrees, 1..179.
    float fieldOfView = 60;
    // Near and far planes in units in front of the camera, 0 < near < far.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // The part of the screen the camera draws to, as fractions 0..1 of it.
    Rect rect{0, 0, 1, 1};

    // The camera on the scene object named "MainCamera", or nullptr.
    static Camera* main(Runtime& engine);

    // The camera's rectangle in screen pixels.
    Rect pixelRect() const;
    // Width over height of the camera's rectangle.
    float aspect() const;

    // The ray from the near plane through a screen point (pixels; z is ignored).
    Ray screenPointToRay(Vector2 pixels) const;
    Ray screenPointToRay(Vector3 pixels) const { return screenPointToRay(Vector2{pixels.x, pixels.y}); }
    // The ray from the near plane through a viewport point ((0.5, 0.5) is the centre).
    Ray viewportPointToRay(Vector2 viewport) const;
    // Pixels (x, y) and distance in front of the camera (z) of a world point.
    Vector3 worldToScreenPoint(Vector3 world) const;
    // Viewport x, y (0..1 inside the view) and distance in front of the camera (z).
    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector2 screenToViewportPoint(Vector2 pixels) const;
    Vector2 viewportToScreenPoint(Vector2 viewport) const;

    void describe(Fields& f) override;
};

}  // namespace sanctuary
