/*
 * Converts between screen pixels, viewport fractions and world space for a perspective view. The
 * conversions rest on pixelRect, which is worked out afresh from the current screen size, so a
 * resize takes effect on the next call. Screen functions go through the viewport ones, and rays
 * and projection use the same half-angle tangent, which keeps picking and drawing in step.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Mathf.h"
#include "platform/input/Input.h"
#include "platform/core/Fields.h"

namespace sanctuary {

Camera* Camera::main(Runtime& engine) {
    Entity* e = engine.find("MainCamera");
    return e ? e->getComponent<Camera>() : nullptr;
}

Rect Camera::pixelRect() const {
    const Screen& screen = runtime().service<Input>().screen();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // A rect of {0.5, 0, 0.5, 1} on a 1920x1080 screen gives {960, 0, 960, 1080}.
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector2 Camera::screenToViewportPoint(Vector2 pixels) const {
    Rect r = pixelRect();
    // A rectangle with no width or height yields 0 on that axis instead of dividing by zero.
    return {r.width != 0 ? (pixels.x - r.x) / r.width : 0, r.height != 0 ? (pixels.y - r.y) / r.height : 0};
}

Vector2 Camera::viewportToScreenPoint(Vector2 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height};
}

Ray Camera::screenPointToRay(Vector2 pixels) const { return viewportPointToRay(screenToViewportPoint(pixels)); }

Ray Camera::viewportPointToRay(Vector2 viewport) const {
    // The clamp keeps the tangent positive and finite; 60 degrees gives tan 30, about 0.577.
    const float tanHalf = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::deg2Rad);
    // The point's direction in the camera's own axes, on the plane one unit ahead.
    Vector3 local{(viewport.x * 2 - 1) * tanHalf * aspect(), (viewport.y * 2 - 1) * tanHalf, 1};
    // The camera's scale does not bend its rays: only position and rotation count.
    const Transform& t = transform();
    // Since local has z = 1, multiplying it by nearClipPlane puts the origin on the near plane,
    // also for points off the centre.
    return Ray(t.position() + t.rotation() * (local * nearClipPlane), t.rotation() * local);
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 local = t.rotation().inverse() * (world - t.position());
    const float tanHalf = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::deg2Rad);
    // A point level with the camera has no projection, so it is reported at the centre. Behind the
    // camera z is negative and x and y come out mirrored, so callers need to check z.
    if (std::fabs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
    float x = local.x / (local.z * tanHalf * aspect());
    float y = local.y / (local.z * tanHalf);
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, local.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    Vector3 v = worldToViewportPoint(world);
    Vector2 p = viewportToScreenPoint({v.x, v.y});
    return {p.x, p.y, v.z};
}

void Camera::describe(Fields& f) {
    f.field("fieldOfView", fieldOfView);
    f.field("nearClipPlane", nearClipPlane);
    f.field("farClipPlane", farClipPlane);
    f.field("rect", rect);
}

}  // namespace sanctuary
