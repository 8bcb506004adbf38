#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace sanctuary {

// Base of visible UI elements: a colour and whether it catches pointer input.
// A disabled graphic is not drawn and catches nothing.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    void describe(Fields& f) override;
};

}  // namespace sanctuary
