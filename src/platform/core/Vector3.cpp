/*
 * Blends, measures, projects and turns 3-D vectors by value, keeping no state. Inputs too short to
 * have a direction get a fallback result instead of a division. The most involved path is
 * rotateTowards(), which turns the direction with a quaternion, steps the length separately, and
 * hands over to moveTowards() when either vector is nearly zero.
 */
#include "platform/core/Vector3.h"

#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"

namespace sanctuary {

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
}

Vector3 Vector3::lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }

Vector3 Vector3::lerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float Vector3::angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    return std::acos(Mathf::clamp(dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::rad2Deg;
}

float Vector3::signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = angle(from, to);
    return dot(axis, cross(from, to)) < 0 ? -a : a;
}

Vector3 Vector3::projectOnPlane(Vector3 v, Vector3 planeNormal) {
    float sq = planeNormal.sqrMagnitude();
    if (sq < 1e-12f) return v;
    // Dividing by the squared length lets the normal have any length: (3, 4, 0) with normal (0, 2,
    // 0) loses (0, 2, 0) * 8 / 4 and becomes (3, 0, 0).
    return v - planeNormal * (dot(v, planeNormal) / sq);
}

Vector3 Vector3::project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.sqrMagnitude();
    if (sq < 1e-12f) return {};
    return onNormal * (dot(v, onNormal) / sq);
}

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // The zero test matters for a negative step, which fails the first test and would reach 0 / 0
    // below.
    if (m <= maxDistanceDelta || m == 0) return target;
    return current + d / m * maxDistanceDelta;
}

Vector3 Vector3::rotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
    float currentLength = current.magnitude();
    float targetLength = target.magnitude();
    if (currentLength < 1e-6f || targetLength < 1e-6f) return moveTowards(current, target, maxMagnitudeDelta);
    Vector3 from = current / currentLength;
    Vector3 to = target / targetLength;
    float radians = std::acos(Mathf::clamp(dot(from, to), -1.0f, 1.0f));
    float length = Mathf::moveTowards(currentLength, targetLength, maxMagnitudeDelta);
    if (radians <= maxRadiansDelta) return to * length;
    Vector3 axis = cross(from, to);
    // A nearly vertical `from` would make the cross product with up vanish too, so right replaces
    // it there.
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: any perpendicular axis will do.
        axis = cross(from, std::fabs(from.y) < 0.99f ? Vector3::up() : Vector3::right());
    }
    Quaternion turn = Quaternion::angleAxis(maxRadiansDelta * Mathf::rad2Deg, axis);
    return (turn * from) * length;
}

Vector3 Vector3::clampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sq));
}

}  // namespace sanctuary
