#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Fields;

// A plain record of a world pose, stored in data assets and components.
struct SerializedTransform {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();

    void describe(Fields& fields);
};

}  // namespace sanctuary
