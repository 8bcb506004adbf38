/*
 * Keeps a capsule's local measures and derives its world size from the entity's transform on each
 * call. scaledRadius() feeds scaledHalfSegment(), and bounds() builds on both.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void CapsuleCollider::setCenter(Vector3 center) {
    center_ = center;
    geometryChanged();
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    geometryChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = std::max(0.0f, height);
    geometryChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    geometryChanged();
}

float CapsuleCollider::scaledRadius() const {
    Vector3 s = transform().lossyScale();
    int axis = std::clamp(static_cast<int>(direction_), 0, 2);
    // The two axes across the capsule: for direction 1 they are 2 and 0. The larger scale wins, so
    // the section stays round; radius 0.5 under scale (2, 5, 3) gives 1.5.
    float a = std::fabs(s[(axis + 1) % 3]), b = std::fabs(s[(axis + 2) % 3]);
    return radius_ * std::max(a, b);
}

float CapsuleCollider::scaledHalfSegment() const {
    Vector3 s = transform().lossyScale();
    int axis = std::clamp(static_cast<int>(direction_), 0, 2);
    float height = height_ * std::fabs(s[axis]);
    // A height below the diameter leaves a sphere.
    return std::max(0.0f, height * 0.5f - scaledRadius());
}

Bounds CapsuleCollider::bounds() const {
    const Transform& t = transform();
    Vector3 axis;
    axis[std::clamp(static_cast<int>(direction_), 0, 2)] = 1;
    Vector3 middle = t.transformPoint(center_);
    Vector3 tip = t.rotation() * axis * scaledHalfSegment();
    float r = scaledRadius();
    // The box must hold a sphere at either end, so the radius is added on every axis. An upright
    // half segment of 3.5 with radius 1.5 reaches 5 up and down, a height of 10.
    Vector3 reach{std::fabs(tip.x) + r, std::fabs(tip.y) + r, std::fabs(tip.z) + r};
    return {middle, reach * 2.0f};
}

void CapsuleCollider::describe(Fields& f) {
    f.field("center", center_);
    f.field("radius", radius_);
    f.field("height", height_);
    f.field("direction", direction_);
    // Reading fills the field without setDirection(), so the range is restored here.
    if (f.reading()) direction_ = std::clamp(static_cast<int>(direction_), 0, 2);
    Collider::describe(f);
}

}  // namespace sanctuary
