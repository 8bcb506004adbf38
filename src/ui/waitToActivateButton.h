#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class Entity;

// Hides a button (its Button and Image) and, 2 s later, shows the button of the
// entity this component sits on again. Usually both are the same entity; when
// `buttonToDisable` is another one, that one stays off.
class waitToActivateButton : public Behaviour {
    SANCTUARY_COMPONENT(waitToActivateButton)
public:
    // An entity with a Button and an Image.
    Ref<Entity> buttonToDisable;

    // Switches off the Button and Image of `buttonToDisable`, then starts waitToActivate.
    void activate();
    // Waits 2 s, then switches on the Button and Image of this component's own entity.
    Routine waitToActivate();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
