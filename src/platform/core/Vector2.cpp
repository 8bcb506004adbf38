/*
 * Unit-length, blend, angle and length-limit math for 2-D vectors, with fallback results for
 * inputs too short to have a direction.
 */
#include "platform/core/Vector2.h"

#include "platform/core/Mathf.h"

namespace sanctuary {

Vector2 Vector2::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
}

Vector2 Vector2::lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

float Vector2::angle(Vector2 from, Vector2 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0;
    return std::acos(Mathf::clamp(dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::rad2Deg;
}

float Vector2::signedAngle(Vector2 from, Vector2 to) {
    float a = angle(from, to);
    // The sign comes from the 2-D cross product: (1, 0) to (0, 1) gives 1, hence +90. Exactly
    // opposite vectors give 0, hence +180.
    return (from.x * to.y - from.y * to.x) < 0 ? -a : a;
}

Vector2 Vector2::clampMagnitude(Vector2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sq));
}

}  // namespace sanctuary
