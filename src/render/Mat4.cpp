/*
 * Builds and combines the transforms between an object's local space, the world, the view and clip
 * space. Points are column vectors, so in a product the right-hand matrix acts first: a vertex
 * goes through ModelMatrix, then CameraViewProjection, whose result still needs the divide by w
 * that Project does. The builders start from the identity that a new Mat4 holds, except
 * Perspective, which clears it.
 */
#include "render/Mat4.h"

#include <cmath>
#include <numbers>

#include "runtime/Camera.h"
#include "runtime/Transform.h"

namespace st {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// w must not be 0: under Perspective it is the view z, so a point in the camera's own plane has no
// projection.
Vec3 Mat4::Project(Vec3 p) const {
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    return TransformPoint(p) / w;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vec3 Mat4::TransformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Rotation(Quat q) {
    Mat4 r;
    const Vec3 cols[3] = {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = cols[c].x;
        r.at(1, c) = cols[c].y;
        r.at(2, c) = cols[c].z;
    }
    return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// Moves the viewer to the origin first, then undoes its turn; the other order would need a rotated
// offset.
Mat4 Mat4::ViewOf(Vec3 position, Quat rotation) { return Rotation(rotation.Inverse()) * Translation(-position); }

Mat4 Mat4::Perspective(float fovDeg, float aspect, float nearClip, float farClip) {
    const float t = std::tan(fovDeg * std::numbers::pi_v<float> / 360.0f);
    Mat4 r;
    // Clears the identity's 1 at (3, 3) too, which would otherwise make clip w equal to z + 1.
    r.m.fill(0);
    r.at(0, 0) = 1 / (t * aspect);
    r.at(1, 1) = 1 / t;
    // View z points forward, so clip w is z itself.
    r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    // With near 1 and far 3 the depth terms are 2 and -3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 /
    // 3 = 1.
    r.at(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
    r.at(3, 2) = 1;
    return r;
}

Mat4 Mat4::Ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.at(0, 0) = 2 / (r - l);
    o.at(1, 1) = 2 / (t - b);
    o.at(2, 2) = 2 / (f - n);
    o.at(0, 3) = -(r + l) / (r - l);
    o.at(1, 3) = -(t + b) / (t - b);
    o.at(2, 3) = -(f + n) / (f - n);
    return o;
}

Mat4 ModelMatrix(const Transform& transform) {
    const Mat4 local = Mat4::Translation(transform.LocalPosition()) * Mat4::Rotation(transform.LocalRotation()) *
                       Mat4::Scaling(transform.LocalScale());
    // Recurses up to the root, so the outermost parent's transform is applied last.
    return transform.Parent() ? ModelMatrix(*transform.Parent()) * local : local;
}

Mat4 CameraViewProjection(const Camera& camera, float width, float height) {
    const Transform& t = camera.transform();
    const float aspect = height > 0 ? width / height : 1.0f;
    // The field of view that picking uses, so that a press lands on what is drawn there.
    return Mat4::Perspective(camera.VerticalFieldOfView({width, height}), aspect, camera.nearClip, camera.farClip) *
           Mat4::ViewOf(t.Position(), t.Rotation());
}

}  // namespace st
