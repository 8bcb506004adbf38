/*
 * Builds, blends and reads back rotations stored as quaternions. The constructors from angles,
 * axes and directions reduce to a half-angle formula or a rotation matrix, and the blending
 * functions build on each other: rotateTowards measures with angle and calls slerp, which hands
 * nearly equal inputs to lerp. Since q and -q are the same rotation, blending and measuring first
 * settle the sign. Degenerate input, such as a zero axis or direction, gives the identity instead
 * of a division by zero.
 */
#include "platform/core/Quaternion.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace sanctuary {

namespace {

// The axis must already have unit length, or the result is not a unit quaternion. For 90 degrees
// about y the half angle is 45, giving about (0, 0.7071, 0, 0.7071).
Quaternion axisQuaternion(float degrees, float ax, float ay, float az) {
    float half = degrees * Mathf::deg2Rad * 0.5f;
    float s = std::sin(half);
    return {ax * s, ay * s, az * s, std::cos(half)};
}

// Read-back of one Euler angle into [0, 360); -0 and 360 both read as 0.
float readBack(float radians) {
    float degrees = Mathf::wrapAngle(radians * Mathf::rad2Deg);
    // Values within 1e-4 degrees of either end snap to 0, so rounding noise does not turn a zero
    // angle into something like 359.99997.
    if (std::fabs(degrees) < 1e-4f || std::fabs(degrees - 360.0f) < 1e-4f) return 0;
    return degrees;
}

}  // namespace

Quaternion Quaternion::euler(float pitch, float heading, float roll) {
    // The rightmost factor acts on a vector first, so changing the order of this product changes
    // the meaning of every angle triple and breaks eulerAngles, which inverts exactly this order.
    return axisQuaternion(heading, 0, 1, 0) * axisQuaternion(pitch, 1, 0, 0) * axisQuaternion(roll, 0, 0, 1);
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0) return identity();
    return axisQuaternion(degrees, n.x, n.y, n.z);
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vector3 r = Vector3::cross(up, f).normalized();
    if (r.sqrMagnitude() == 0) {
        // Forward parallel to up: turn from the plain forward instead.
        return fromToRotation(Vector3::forward(), f);
    }
    // f and r are perpendicular unit vectors, so their cross product already has unit length.
    Vector3 u = Vector3::cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times one component of the result, and the tests choose a
    // component that is well away from zero. A half turn about y has diagonal -1, 1, -1 and trace
    // -1, so the m11 branch runs with s = 4 and gives (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
    float d = Vector3::dot(a, b);
    // For opposite directions the cross product and 1 + d both vanish, leaving no axis. Any
    // perpendicular axis serves for the half turn; up replaces right when a itself lies along
    // right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // The cross product has length sin and d is cos of the angle, so normalizing (sin * axis, 1 +
    // cos) yields the half-angle form without trigonometry. At 90 degrees, (1, 1) becomes (0.7071,
    // 0.7071).
    return Quaternion{c.x, c.y, c.z, 1 + d}.normalized();
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::clamp01(t);
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::clamp01(t);
    float d = dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near d = 1 the sine of theta approaches zero and the divisions below lose precision; over so
    // small an arc the linear blend is practically the same.
    if (d > 0.9995f) return lerp(a, b, t);
    float theta = std::acos(d);
    float sa = std::sin((1 - t) * theta) / std::sin(theta);
    float sb = std::sin(t * theta) / std::sin(theta);
    return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}.normalized();
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float a = angle(from, to);
    // Avoids dividing by zero below and lands exactly on the target. Otherwise the step becomes a
    // fraction: 90 degrees apart with a limit of 30 gives t = 1/3.
    if (a == 0) return to;
    return slerp(from, to, std::fmin(1.0f, maxDegreesDelta / a));
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // fabs treats q and -q as equal, and fmin keeps a dot product rounded above 1 from making acos
    // return NaN.
    float d = std::fmin(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::rad2Deg;
}

Quaternion Quaternion::inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n == 0) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Matrix entries of q = Ry * Rx * Rz that the three angles can be read from.
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float sinPitch = Mathf::clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float heading;
    float roll;
    // Here the cosine of pitch is almost zero, so the entries used in the other branch carry no
    // usable direction. At pitch 90, heading 50 with roll 20 reads back as heading 30 with roll 0.
    if (std::fabs(sinPitch) > 0.99999f) {
        // Looking straight up or down: heading and roll turn about the same axis; put it all in heading.
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        heading = std::atan2(-m20, m00);
        roll = 0;
    } else {
        // Both arguments carry the same non-negative factor, the cosine of pitch, which cancels
        // inside atan2.
        heading = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    }
    return {readBack(pitch), readBack(heading), readBack(roll)};
}

}  // namespace sanctuary
