#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace sanctuary {

class Graphic;

// Base of the UI controls a user presses (Button, Toggle, InputField). A press on
// an interactable control makes it the event system's selection.
//
// Drawing: the control tints `targetGraphic` (when unset, the first graphic on
// its own entity) by its state's colour, multiplied with the graphic's own:
// `normalColor` (white), `highlightedColor` (0.96 grey) while the mouse is over
// it, `pressedColor` (0.78 grey) while a pointer holds it, `disabledColor`
// (0.78 grey at half alpha) while disabled or not interactable.
class Selectable : public Behaviour, public SelectHandler {
public:
    // False: the control ignores presses and clicks (it still covers what lies behind it).
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Enabled, active in the hierarchy and interactable.
    bool isInteractable() const { return isActiveAndEnabled() && interactable; }

protected:
    // Describes `targetGraphic` and the four state colours (for the controls' describe).
    void describeStateColors(Fields& f);
};

}  // namespace sanctuary
