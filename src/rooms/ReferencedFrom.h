#pragma once

#include "platform/core/Component.h"

namespace sanctuary {

// A marker that authored objects may carry; nothing at run time looks for it.
class ReferencedFrom : public Component {
    SANCTUARY_COMPONENT(ReferencedFrom)
};

}  // namespace sanctuary
