#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void BoxCollider::setCenter(Vector3 center) {
    center_ = center;
    geometryChanged();
}

void BoxCollider::setSize(Vector3 size) {
    size_ = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    geometryChanged();
}

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    Quaternion r = t.rotation();
    Vector3 half = Vector3::scale(size_, t.lossyScale()) * 0.5f;
    // The world box around a turned box: the absolute turned axes, scaled by the half sizes.
    Vector3 ax = r * Vector3::right(), ay = r * Vector3::up(), az = r * Vector3::forward();
    Vector3 extents{std::fabs(ax.x * half.x) + std::fabs(ay.x * half.y) + std::fabs(az.x * half.z),
                    std::fabs(ax.y * half.x) + std::fabs(ay.y * half.y) + std::fabs(az.y * half.z),
                    std::fabs(ax.z * half.x) + std::fabs(ay.z * half.y) + std::fabs(az.z * half.z)};
    return {t.transformPoint(center_), extents * 2.0f};
}

void BoxCollider::describe(Fields& f) {
    f.field("center", center_);
    f.field("size", size_);
    Collider::describe(f);
}

}  // namespace sanctuary
