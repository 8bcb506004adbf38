#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEvents.h"

namespace sanctuary {

// Base of the UI controls a user presses (Button, Toggle, InputField). A press on
// an interactable control makes it the event system's selection.
class Selectable : public Behaviour, public SelectHandler {
public:
    // False: the control ignores presses and clicks (it still covers what lies behind it).
    bool interactable = true;

    // Enabled, active in the hierarchy and interactable.
    bool isInteractable() const { return isActiveAndEnabled() && interactable; }
};

}  // namespace sanctuary
