#include "platform/ui/TouchPad.h"

#include "platform/scene/ComponentRegistry.h"

namespace sanctuary {

void TouchPad::describe(Fields& f) { OnScreenControl::describe(f); }

SANCTUARY_REGISTER(TouchPad);

}  // namespace sanctuary
