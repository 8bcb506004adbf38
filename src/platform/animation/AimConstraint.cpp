#include "platform/animation/AimConstraint.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"

namespace sanctuary {

void ConstraintSource::describe(Fields& fields) {
    fields.field("sourceTransform", sourceTransform);
    fields.field("weight", weight);
}

void AimConstraint::describe(Fields& fields) {
    fields.field("weight", weight);
    fields.field("constraintActive", constraintActive);
    fields.field("aimVector", aimVector);
    fields.field("upVector", upVector);
    fields.field("sources", sources_);
}

ConstraintSource AimConstraint::getSource(int index) const {
    if (index < 0 || index >= sourceCount()) return {};
    return sources_[static_cast<size_t>(index)];
}

void AimConstraint::setSource(int index, ConstraintSource source) {
    if (index < 0 || index > sourceCount()) return;
    if (index == sourceCount())
        sources_.push_back(std::move(source));
    else
        sources_[static_cast<size_t>(index)] = std::move(source);
}

int AimConstraint::addSource(ConstraintSource source) {
    sources_.push_back(std::move(source));
    return sourceCount() - 1;
}

void AimConstraint::removeSource(int index) {
    if (index >= 0 && index < sourceCount()) sources_.erase(sources_.begin() + index);
}

void AimConstraint::apply() {
    if (!constraintActive || weight <= 0) return;
    Vector3 sum;
    float total = 0;
    for (auto& s : sources_) {
        Entity* e = s.sourceTransform.get();
        if (!e || s.weight <= 0) continue;
        sum += e->transform().position() * s.weight;
        total += s.weight;
    }
    if (total <= 0) return;
    Transform& t = transform();
    Vector3 direction = sum / total - t.position();
    if (direction.sqrMagnitude() < 1e-10f) return;
    // The world rotation that takes the local aim and up axes onto the direction and world up.
    Quaternion world = Quaternion::lookRotation(direction, Vector3::up());
    Quaternion local = Quaternion::lookRotation(aimVector, upVector);
    Quaternion aimed = world * local.inverse();
    t.setRotation(Quaternion::slerp(t.rotation(), aimed, Mathf::clamp01(weight)));
}

}  // namespace sanctuary
