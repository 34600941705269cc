#include "feedback/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/Camera.h"
#include "runtime/PlayerSettings.h"
#include "runtime/World.h"

namespace st {

Vec2 CameraShake::OffsetAt(float elapsed, float strength) {
    if (!(elapsed >= 0 && elapsed < kSeconds)) return {};
    const float left = 1 - elapsed / kSeconds;
    const float fade = left * left;
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    // Two frequencies apart, so the camera wanders rather than swings on a line.
    return Vec2{std::sin(kTwoPi * 13 * elapsed), std::sin(kTwoPi * 17 * elapsed + 1.3f) * 0.6f} * (strength * fade);
}

void CameraShake::Shake(float strength) {
    if (!world().settings().Effects()) return;
    Camera* camera = world().MainCamera();
    if (!camera) return;
    if (camera_ && camera_.Get() != &camera->gameObject()) Stop();  // the view changed rigs meanwhile
    if (!camera_) {
        camera_ = camera->gameObject();
        rest_ = written_ = camera->transform().LocalPosition();
        strength_ = 0;
    }
    if (strength >= strength_ * (1 - elapsed_ / kSeconds)) {
        strength_ = strength;
        elapsed_ = 0;
    }
}

void CameraShake::Stop() {
    if (GameObject* camera = camera_.Get()) {
        Transform& t = camera->transform();
        // Only where the shake's own offset still stands; a pose set meanwhile is left as it is.
        if (t.LocalPosition() == written_) t.SetLocalPosition(rest_);
    }
    camera_ = {};
    strength_ = 0;
}

void CameraShake::Apply(Vec2 offset) {
    Transform& t = camera_->transform();
    // A pose set since the last write is the framing now: shake about it.
    if (t.LocalPosition() != written_) rest_ = t.LocalPosition();
    const Quat turn = t.LocalRotation();
    written_ = rest_ + turn * Vec3{offset.x, offset.y, 0};
    t.SetLocalPosition(written_);
}

void CameraShake::Update() {
    if (!camera_) return;
    elapsed_ += world().UnscaledDeltaTime();
    if (elapsed_ >= kSeconds || !world().settings().Effects()) {
        Stop();
        return;
    }
    Apply(OffsetAt(elapsed_, strength_));
}

}  // namespace st
