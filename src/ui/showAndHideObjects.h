#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// While something is in its trigger volume, hides one list of objects and shows
// another. Any collider counts; the first one that leaves puts both lists back.
class showAndHideObjects : public Behaviour {
    SANCTUARY_COMPONENT(showAndHideObjects)
public:
    std::vector<Ref<Entity>> enterToHide;
    std::vector<Ref<Entity>> enterToShow;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void describe(Fields& f) override;

private:
    void apply(bool inside);
};

}  // namespace sanctuary
