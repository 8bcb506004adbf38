#pragma once

#include "platform/physics/Collider.h"

namespace sanctuary {

// A box: centre and full size in the entity's local space.
class BoxCollider : public Collider {
    SANCTUARY_COMPONENT(BoxCollider)
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    // Full edge lengths, >= 0.
    Vector3 size() const { return size_; }
    void setSize(Vector3 size);

    Bounds bounds() const override;
    Shape shape() const override { return Shape::Box; }
    void describe(Fields& f) override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

}  // namespace sanctuary
