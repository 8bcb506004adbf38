#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// Hides a list of objects for as long as it is active: each activation switches
// them off, each deactivation (or destruction) switches them back on.
class extraAnimation : public Behaviour {
    SANCTUARY_COMPONENT(extraAnimation)
public:
    std::vector<Ref<Entity>> objectsToHide;

    void onEnable() override;
    void onDisable() override;
    void describe(Fields& f) override;

private:
    void setAll(bool active);
};

}  // namespace sanctuary
