#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// A tab toggle kept for the scenes that bind it: it holds the tab's and the
// button's animated objects and an open flag, and its operations do nothing.
class toggleTab : public Behaviour {
    SANCTUARY_COMPONENT(toggleTab)
public:
    Ref<Entity> tabAnimation;
    Ref<Entity> buttonAnimation;
    bool tabOpen = false;

    // No effect.
    void toggle() {}
    void openTab() {}
    void closeTab() {}

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
