#pragma once

#include "platform/physics/Collider.h"

namespace sanctuary {

// A sphere: centre in the entity's local space and radius (scaled by the
// entity's largest scale axis).
class SphereCollider : public Collider {
    SANCTUARY_COMPONENT(SphereCollider)
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    // Units, >= 0.
    float radius() const { return radius_; }
    void setRadius(float radius);

    Bounds bounds() const override;
    Shape shape() const override { return Shape::Sphere; }
    void describe(Fields& f) override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace sanctuary
