/*
 * Builds the matrices that carry a point from local space through world and view to clip space.
 * Vectors are columns, so in a product the right-hand matrix acts first.
 */
#include "platform/render/Matrix4.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace sanctuary {

// Each of the first three columns is a rotated axis stretched by its scale; the fourth is the
// position.
Matrix4 Matrix4::trs(Vector3 position, Quaternion rotation, Vector3 scale) {
    const Vector3 x = rotation * Vector3::right() * scale.x;
    const Vector3 y = rotation * Vector3::up() * scale.y;
    const Vector3 z = rotation * Vector3::forward() * scale.z;
    return {{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1}};
}

Matrix4 Matrix4::view(Vector3 position, Quaternion rotation) {
    // The inverse of a rotation and a translation: the transposed rotation, moved back.
    const Vector3 x = rotation * Vector3::right(), y = rotation * Vector3::up(), z = rotation * Vector3::forward();
    return {{x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,
             -Vector3::dot(x, position), -Vector3::dot(y, position), -Vector3::dot(z, position), 1}};
}

// With planes at 1 and 3, m[10] is 2 and m[14] is -3: z = 1 gives (2 - 3) / 1 = -1 and z = 3 gives
// (6 - 3) / 3 = 1. The planes must differ and `aspect` must not be zero.
Matrix4 Matrix4::perspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fieldOfView * Mathf::deg2Rad * 0.5f);
    const float depth = farPlane - nearPlane;
    Matrix4 p;
    p.m[0] = f / aspect;
    p.m[5] = f;
    p.m[10] = (farPlane + nearPlane) / depth;
    p.m[11] = 1;  // w = view z: the camera looks along +z
    p.m[14] = -2 * farPlane * nearPlane / depth;
    p.m[15] = 0;
    return p;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, column);
            r.m[column * 4 + row] = sum;
        }
    return r;
}

Vector3 Matrix4::transformPoint(Vector3 p) const {
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Projective results are divided by w; a w of 0 has no finite point, so the undivided
    // coordinates are returned.
    return w != 0 && w != 1 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

}  // namespace sanctuary
