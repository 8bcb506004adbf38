#pragma once

#include "platform/core/Vector3.h"

namespace sanctuary {

// A rotation. Euler angles are degrees: x pitch (positive looks down), y heading,
// z roll, applied roll, then pitch, then heading (q = Ry * Rx * Rz).
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion euler(float pitch, float heading, float roll);
    static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // Rotation of `degrees` about `axis` (need not be normalized).
    static Quaternion angleAxis(float degrees, Vector3 axis);
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Rotation that turns direction `from` into direction `to`.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    // Normalized linear blend along the shorter arc, t clamped to 0..1.
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    // Spherical blend along the shorter arc, t clamped to 0..1.
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    // Turns `from` towards `to` by at most `maxDegreesDelta`.
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    // Angle in degrees between two rotations, 0..180.
    static float angle(Quaternion a, Quaternion b);
    static float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    Quaternion inverse() const;
    Quaternion normalized() const;
    // Euler angles read back: x in [0,90] or [270,360), y and z in [0,360).
    Vector3 eulerAngles() const;

    // Inline: every transform's world pose is built from these.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vector3 u{x, y, z};
        Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace sanctuary
