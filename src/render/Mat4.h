#pragma once
// 4 x 4 matrices for the GPU, column-major as GLSL reads them. The camera's projection here
// matches Camera::WorldToScreenPoint exactly (view x right, y up, z forward), so what is
// drawn at a pixel is what ScreenPointToRay picks there.
#include <array>

#include "runtime/Math.h"

namespace st {

class Camera;
class Transform;

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    const float* data() const { return m.data(); }

    Mat4 operator*(const Mat4& o) const;
    /// The point with w = 1 after the full transform, then divided by w.
    Vec3 Project(Vec3 p) const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const;

    static Mat4 Translation(Vec3 t);
    static Mat4 Rotation(Quat q);
    static Mat4 Scaling(Vec3 s);
    /// World to view: the inverse of a rigid pose.
    static Mat4 ViewOf(Vec3 position, Quat rotation);
    /// View to clip for a vertical field of view in degrees; depth -1 at `nearClip`, 1 at `farClip`.
    static Mat4 Perspective(float fovDeg, float aspect, float nearClip, float farClip);
    /// View to clip for the box [l, r] x [b, t] x [n, f] along view z.
    static Mat4 Ortho(float l, float r, float b, float t, float n, float f);
};

/// World from the object's local space: parents' translation, rotation and scale included.
Mat4 ModelMatrix(const Transform& transform);
/// World to clip for the camera drawing into `width` x `height` pixels.
Mat4 CameraViewProjection(const Camera& camera, float width, float height);

}  // namespace st
