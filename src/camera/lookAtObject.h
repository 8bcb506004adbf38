#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// A billboard: every frame its entity turns to face `objectToLookAt` horizontally,
// keeping only the heading so that it stays upright.
class lookAtObject : public Behaviour {
    SANCTUARY_COMPONENT(lookAtObject)
public:
    // What it faces; when the scene leaves it empty, the object named "MainCamera"
    // is looked up before the first frame.
    Ref<Entity> objectToLookAt;

    void onStart() override;
    void onUpdate() override;
    void describe(Fields& f) override;
};

}  // namespace sanctuary
