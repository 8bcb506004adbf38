#pragma once

#include <cmath>

namespace sanctuary {

// A 2-D vector of floats: screen points in pixels, input axes, UI offsets.
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Unit vector in the same direction; zero for vectors shorter than 1e-5.
    Vector2 normalized() const;

    static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // Linear blend, t clamped to 0..1.
    static Vector2 lerp(Vector2 a, Vector2 b, float t);
    // Unsigned angle between two vectors in degrees, 0..180.
    static float angle(Vector2 from, Vector2 to);
    // Signed angle in degrees from `from` to `to`, counter-clockwise positive, -180..180.
    static float signedAngle(Vector2 from, Vector2 to);
    // `v` with its length limited to `maxLength`.
    static Vector2 clampMagnitude(Vector2 v, float maxLength);
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace sanctuary
