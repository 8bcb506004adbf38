#pragma once

#include "platform/core/Vector3.h"

namespace sanctuary {

// A half-line in world units: an origin and a unit direction (normalized on
// construction; a zero direction stays zero and hits nothing).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    constexpr Ray() = default;
    Ray(Vector3 from, Vector3 towards) : origin(from), direction(towards.normalized()) {}

    // The point `distance` units along the ray.
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace sanctuary
