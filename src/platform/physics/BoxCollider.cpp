/*
 * Describes a box in local space: setters store the values and report the change through
 * geometryChanged(), and bounds() takes the box through the entity's transform.
 */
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
    // Signs are dropped: (-2, 1, 3) is stored as (2, 1, 3).
    size_ = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    geometryChanged();
}

Bounds BoxCollider::bounds() const { return transform().transformBounds(center_, size_); }

void BoxCollider::describe(Fields& f) {
    f.field("center", center_);
    f.field("size", size_);
    Collider::describe(f);
}

}  // namespace sanctuary
