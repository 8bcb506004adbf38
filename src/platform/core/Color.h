#pragma once

namespace sanctuary {

// A colour with red, green, blue and alpha as floats 0..1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Channel-wise linear blend, t clamped to 0..1.
    static Color lerp(Color from, Color to, float t);
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace sanctuary
