#include "camera/OrbitView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace st {

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
}  // namespace

void OrbitView::Start() { Follow(); }

void OrbitView::Update() { Follow(); }

void OrbitView::Follow() {
    GameObject* control = Control.Get();
    if (!control) return;
    Transform& c = control->transform();
    const Vec3 forward = c.Rotation() * Vec3{0, 0, 1};
    _turn = std::atan2(forward.x, forward.z) * kDegrees;
    _tilt = std::clamp(std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * kDegrees, MinTilt, MaxTilt);
    const Vec3 p = c.LocalPosition();
    _pan = {std::clamp(p.x, -MaxPan, MaxPan), std::clamp(p.y, -MaxPan, MaxPan)};
    _zoom = std::clamp(c.LocalScale().x, 0.5f, 2.5f);
    // The control keeps only what the view took, so a gesture past a limit does not store up.
    const Quat limited = Quat::AngleAxis(_turn, {0, 1, 0}) * Quat::AngleAxis(-_tilt, {1, 0, 0});
    if (limited != c.Rotation()) c.SetRotation(limited);
    if (p.x != _pan.x || p.y != _pan.y) c.SetLocalPosition({_pan.x, _pan.y, p.z});
    Apply();
}

void OrbitView::Level() {
    _tilt = 0;
    _zoom = 1;
    _pan = {};
    // Down from a tall tower's framing too, before the next tower is placed.
    Rise = 0;
    Pullback = 1;
    if (GameObject* control = Control.Get()) {
        Transform& c = control->transform();
        c.SetRotation(Quat::AngleAxis(_turn, {0, 1, 0}));
        c.SetLocalPosition({});
        c.SetLocalScale({1, 1, 1});
    }
    Apply();
}

void OrbitView::Apply() {
    const float state[10] = {
        _turn, _tilt, _zoom, _pan.x, _pan.y, Rise, Pullback, PullbackCentre.x, PullbackCentre.y, PullbackCentre.z};
    if (_applied && std::equal(state, state + 10, _appliedState)) return;  // nothing moved: keep the pose
    std::copy(state, state + 10, _appliedState);
    _applied = true;
    // The rigs keep their own pose under this object: turning, scaling and moving it about the
    // pivot carries them along their orbit, closer as the zoom grows. The pullback then scales
    // that whole view about its centre, which so stays where it shows on screen.
    const Quat turn = Quat::AngleAxis(_turn, {0, 1, 0});
    const Quat rotation = turn * Quat::AngleAxis(_tilt, {1, 0, 0});
    const float scale = Pullback / _zoom;
    const Vec3 pan = turn * Vec3{-_pan.x, -_pan.y, 0} * PanScale;
    Transform& t = transform();
    t.SetLocalScale({scale, scale, scale});
    t.SetLocalRotation(rotation);
    t.SetLocalPosition(PullbackCentre + (Pivot + pan - PullbackCentre) * Pullback - rotation * (Pivot * scale) +
                       Vec3{0, Rise, 0});
}

}  // namespace st
