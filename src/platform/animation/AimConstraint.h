#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

// One source of a constraint: the entity aimed at and its share of the aim.
struct ConstraintSource {
    Ref<Entity> sourceTransform;
    float weight = 1;  // >= 0

    void describe(Fields& fields);
};

// Turns its entity every late frame so that its aim axis points at the weighted
// average of its sources' positions, its up axis kept towards the world up.
// `weight` blends from the entity's own rotation (0) to the full aim (1).
// Sources that are gone or weigh 0 do not count; without any it leaves the entity alone.
class AimConstraint : public Behaviour {
    SANCTUARY_COMPONENT(AimConstraint)
public:
    float weight = 1;
    bool constraintActive = true;
    // The entity's local axes that point at the target and up.
    Vector3 aimVector = Vector3::forward();
    Vector3 upVector = Vector3::up();

    void describe(Fields& fields) override;
    void onLateUpdate() override { apply(); }

    int sourceCount() const { return static_cast<int>(sources_.size()); }
    ConstraintSource getSource(int index) const;
    // Replaces source `index`; an index at the end appends.
    void setSource(int index, ConstraintSource source);
    int addSource(ConstraintSource source);
    void removeSource(int index);

    // Applies the constraint now (the late hook calls it every frame).
    void apply();

private:
    std::vector<ConstraintSource> sources_;
};

}  // namespace sanctuary
