/*
 * Holds a sphere in local space, reports edits to the collider base through geometryChanged, and
 * works out its world box on request.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

void SphereCollider::setCenter(Vector3 center) {
    center_ = center;
    geometryChanged();
}

void SphereCollider::setRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    geometryChanged();
}

Bounds SphereCollider::bounds() const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    // Radius 0.5 under scale (1, -3, 2) gives r = 1.5, so the box measures 3 on each axis.
    float r = radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return {t.transformPoint(center_), Vector3::one() * (2.0f * r)};
}

void SphereCollider::describe(Fields& f) {
    f.field("center", center_);
    f.field("radius", radius_);
    Collider::describe(f);
}

}  // namespace sanctuary
