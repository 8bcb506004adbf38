#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Fields;

// A world pose kept with the scene: a position and a rotation. Written by the
// authoring tools; scene files give the rotation as Euler degrees or [x, y, z, w].
struct SerializedTransform {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();

    void describe(Fields& f);
};

}  // namespace sanctuary
