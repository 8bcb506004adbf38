#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

// A 4x4 matrix in column-major order (m[column * 4 + row]), as GL takes it.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    // Translation * rotation * scale: local points to the parent's space.
    static Matrix4 trs(Vector3 position, Quaternion rotation, Vector3 scale);
    // World to view for a camera at `position` turned by `rotation` (looking along its +z).
    static Matrix4 view(Vector3 position, Quaternion rotation);
    // View to clip space: `fieldOfView` vertical degrees, points in front (+z) between
    // the planes map to depth -1..1.
    static Matrix4 perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 transformPoint(Vector3 p) const;
    float at(int row, int column) const { return m[column * 4 + row]; }
};

}  // namespace sanctuary
