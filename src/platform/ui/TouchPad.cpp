/*
 * Describes the fields of `OnScreenControl` and adds none of its own.
 */
#include "platform/ui/TouchPad.h"


namespace sanctuary {

void TouchPad::describe(Fields& f) { OnScreenControl::describe(f); }

}  // namespace sanctuary
