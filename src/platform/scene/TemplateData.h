#pragma once

// The stored form of a Template. Internal to src/platform.

#include <vector>

#include "platform/scene/JsonFields.h"
#include "platform/scene/Template.h"

namespace sanctuary {

struct Template::Data {
    Json root;                        // one entity in the scene-file form
    std::vector<Ref<Entity>> external;  // targets of "@n" references (live snapshots)
};

}  // namespace sanctuary
