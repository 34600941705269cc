/*
 * Converts between axis-angle, Euler and quaternion rotations, taking degrees and computing in
 * radians. Euler builds and EulerAngles takes apart the same Y * X * Z product, so the two must
 * change together.
 */
#include "runtime/Math.h"

#include <algorithm>
#include <numbers>

namespace st {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

Vec3 Vec3::Normalized() const {
    const float len = Length();
    if (len <= 1e-5f) return {};
    return *this / len;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.Normalized();
    // A quaternion stores half the angle: 90 degrees about Y gives w = y = cos 45, about 0.707.
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return Quat{std::cos(half), n.x * s, n.y * s, n.z * s};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Vec3 Quat::operator*(Vec3 v) const {
    const Vec3 u{x, y, z};
    // Expands q * v * q^-1 into two cross products, which holds for unit quaternions only.
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

Quat Quat::Normalized() const {
    const float n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n <= 0) return Identity();
    return {w / n, x / n, y / n, z / n};
}

float WrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative can round up to 360
    return r;
}

Vec3 Quat::EulerAngles() const {
    // R = Ry * Rx * Rz; read X from the matrix's (1,2) entry, then Y and Z.
    const Quat q = Normalized();
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    // Rounding can push the sine just past 1, where asin would return NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    ex = std::asin(sx);
    // Beyond about 89.2 degrees of X, the Y and Z turns share nearly one axis and cannot be told
    // apart, so Z is set to 0 and Y takes the whole turn.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z));
    } else {
        ey = std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
        ez = 0;
    }
    return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

}  // namespace st
