/*
 * Passes the bool given to the "ValueChanged" operation on to its own entity's active state.
 */
#include "info/sfxToggle.h"

#include "platform/core/Entity.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void sfxToggle::operations(Operations& o) { o.add("ValueChanged", this, &sfxToggle::ValueChanged); }

void sfxToggle::ValueChanged(bool value) { entity().setActive(value); }

}  // namespace sanctuary
