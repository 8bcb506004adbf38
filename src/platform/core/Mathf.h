#pragma once

namespace sanctuary::Mathf {

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg2Rad = pi / 180.0f;
inline constexpr float rad2Deg = 180.0f / pi;
inline constexpr float epsilon = 1e-6f;

float clamp(float v, float lo, float hi);
float clamp01(float v);
int clamp(int v, int lo, int hi);
// Linear blend, t clamped to 0..1.
float lerp(float a, float b, float t);
// Blend of angles in degrees along the shorter way.
float lerpAngle(float a, float b, float t);
// Shortest signed difference from `current` to `target` in degrees, -180..180.
float deltaAngle(float current, float target);
// `value` wrapped into [0, length).
float repeat(float value, float length);
// `degrees` wrapped into [0, 360).
float wrapAngle(float degrees);
float moveTowards(float current, float target, float maxDelta);
// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);
bool approximately(float a, float b);
float sign(float v);

}  // namespace sanctuary::Mathf
