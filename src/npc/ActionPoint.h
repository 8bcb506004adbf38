#pragma once

#include <cstdint>
#include <string>

#include "rooms/SerializedTransform.h"

namespace sanctuary {

class Entity;
class Fields;
class Runtime;
class Template;

// One step of an NPC's route.
struct ActionPoint {
    enum class HoldPoint : int32_t {
        None = 0,        // no hold at this point
        PreAction = 1,   // the hold is raised as the NPC sets off towards the point
        HoldAction = 2,  // the hold is raised one frame after the point's action began
    };

    std::string pointName = "AP";
    SerializedTransform destination;
    // Written to "Action" on arrival; 0: the point has no action.
    int32_t action = 0;
    HoldPoint holdPoint = HoldPoint::None;
    // The prop: a template file (an asset path ending in ".json") to fetch, or the
    // path of a scene object whose timeline the action plays; "" for none.
    std::string prop;

    void describe(Fields& fields);

    bool hasProp() const { return !prop.empty(); }
    bool propIsTemplate() const;
    // The scene object the prop names (found by path in the loaded scenes), or nullptr.
    Entity* propEntity(Runtime& runtime) const;
};

}  // namespace sanctuary
