#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// Shows the way back in the sky: the player rig's switch to the sky leaves the
// view buttons as they are, so the sky button's click also calls showGroundButton,
// which disables the sky button's image and button and enables the ground one's.
class skyViewButtons : public Behaviour {
    SANCTUARY_COMPONENT(skyViewButtons)
public:
    // The buttons "AngelView" (to the sky) and "NormalView" (to the ground).
    Ref<Entity> angelView;
    Ref<Entity> normalView;

    void showGroundButton();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
