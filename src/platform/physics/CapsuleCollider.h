#pragma once

#include "platform/physics/Collider.h"

namespace sanctuary {

// A capsule: centre in local space, radius, full height (tip to tip, never less
// than the diameter) and the local axis it stands along (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
    SANCTUARY_COMPONENT(CapsuleCollider)
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    // 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void setDirection(int axis);

    // World radius and the half distance between the two sphere centres.
    float scaledRadius() const;
    float scaledHalfSegment() const;

    Bounds bounds() const override;
    Shape shape() const override { return Shape::Capsule; }
    void describe(Fields& f) override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int32_t direction_ = 1;
};

}  // namespace sanctuary
