/*
 * Converts between screen pixels and world space. Both directions use the same aspect and
 * VerticalFieldOfView(), so a point projected to the screen and cast back gives a ray through it.
 */
#include "runtime/Camera.h"

#include <cmath>
#include <numbers>

#include "runtime/GameObject.h"

namespace st {

namespace {
float TanHalfFov(float fovDeg) { return std::tan(fovDeg * std::numbers::pi_v<float> / 360.0f); }
}  // namespace

float Camera::VerticalFieldOfView(Vec2 size) const {
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    if (aspect >= referenceAspect || aspect <= 0 || referenceAspect <= 0) return fieldOfView;
    // Keep tan(horizontal / 2) = tan(vertical / 2) * aspect as it is at the reference aspect.
    const float t = TanHalfFov(fieldOfView) * referenceAspect / aspect;
    // With 60 degrees, a reference aspect of 0.5625 and a screen of 0.45, t is 0.577 * 1.25 =
    // 0.722, which gives about 71.6 degrees.
    return std::atan(t) * 360.0f / std::numbers::pi_v<float>;
}

Ray Camera::ScreenPointToRay(Vec2 screen, Vec2 size) const {
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    const float t = TanHalfFov(VerticalFieldOfView(size));
    const float nx = size.x > 0 ? (screen.x / size.x) * 2 - 1 : 0;
    const float ny = size.y > 0 ? (screen.y / size.y) * 2 - 1 : 0;
    // At depth 1 the view reaches t up and t * aspect sideways.
    const Vec3 local{nx * t * aspect, ny * t, 1};
    const Transform& tr = transform();
    return {tr.Position(), (tr.Rotation() * local).Normalized()};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 size) const {
    const Transform& tr = transform();
    const Vec3 local = tr.Rotation().Inverse() * (world - tr.Position());
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    const float t = TanHalfFov(VerticalFieldOfView(size));
    // Points beside or behind the camera have no projection; callers must check z before using x
    // and y.
    if (local.z <= 1e-6f) return {0, 0, local.z};
    const float nx = local.x / (local.z * t * aspect);
    const float ny = local.y / (local.z * t);
    return {(nx + 1) * 0.5f * size.x, (ny + 1) * 0.5f * size.y, local.z};
}

}  // namespace st
