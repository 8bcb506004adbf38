/*
 * Scalar math helpers, in which the angle functions build on one wrapping function.
 */
#include "platform/core/Mathf.h"

#include <cmath>

namespace sanctuary::Mathf {

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float repeat(float value, float length) {
    // Floor rounds down, so negative values wrap upwards: -30 with length 360 gives -30 + 360 =
    // 330.
    float r = value - std::floor(value / length) * length;
    // Float rounding can land exactly on `length`; keep the half-open range.
    return r >= length ? 0.0f : (r < 0 ? 0.0f : r);
}

float wrapAngle(float degrees) { return repeat(degrees, 360.0f); }

float deltaAngle(float current, float target) {
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    // Exactly 180 stays positive.
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    // Returning the target within the last step prevents overshoot.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

int roundHalfEven(double value) {
    double r = std::round(value);
    // std::round takes halves away from zero; pull exact halves back to the even side.
    if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(r, 2.0) != 0.0) r -= (value > 0 ? 1.0 : -1.0);
    return static_cast<int>(r);
}

bool approximately(float a, float b) {
    // The tolerance grows with the larger magnitude but stays at least 8e-6 near zero.
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

// Zero counts as positive.
float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

}  // namespace sanctuary::Mathf
