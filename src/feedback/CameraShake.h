#pragma once
// A short shake of the main camera (the tower falling): an offset across the view that dies away to
// exactly nothing within kSeconds. It moves the camera's own local position and nothing else, and
// takes any pose set meanwhile by whoever frames the view as the one to shake about, so framing and
// shaking never undo each other. Only while the player has effects on.
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

namespace st {

class CameraShake : public ComponentT<CameraShake> {
public:
    static constexpr float kSeconds = 0.45f;

    /// `strength` in world units at the start; a stronger shake replaces a weaker one.
    void Shake(float strength = 0.35f);
    /// Puts the camera back where it rests, at once (a new game places its tower by it).
    void Stop();
    bool Shaking() const { return static_cast<bool>(camera_); }
    /// The offset across the view `elapsed` seconds into a shake of `strength`: (right, up).
    static Vec2 OffsetAt(float elapsed, float strength);

    void Update() override;
    void OnDisable() override { Stop(); }

private:
    void Apply(Vec2 offset);

    Ref<GameObject> camera_;
    Vec3 rest_{};     // the camera's local position without the shake
    Vec3 written_{};  // what the shake last wrote there
    float elapsed_ = 0;
    float strength_ = 0;
};

}  // namespace st
