#pragma once

#include "platform/scene/CallList.h"
#include "platform/ui/Selectable.h"

namespace sanctuary {

// A pressable UI element. While the component is disabled (or `interactable` is
// false) presses do nothing. A click runs `onClick`: the calls bound in the
// scene, then the handlers added by code.
class Button : public Selectable, public PointerClickHandler {
    SANCTUARY_COMPONENT(Button)
public:
    CallList onClick;

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    // Runs the click as the event system does, when enabled and interactable; false otherwise.
    bool click();

    void onPointerClick(const PointerEventData& event) override { click(); }
};

}  // namespace sanctuary
