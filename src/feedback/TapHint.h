#pragma once
// The stacking games' first-time hint: "TAP WHEN IT IS OVER THE TOWER", with the spot a sliding
// stick should stop over drawn on the tower, until the player's first kept stick. The page aims it at
// each new stick; it follows the tower as the tower moves, and is never shown again once learned (the
// store keeps that under `key`). The spot is a thin slab with no collider.
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/MeshRenderer.h"

namespace st {

class TapHint : public ComponentT<TapHint> {
public:
    static constexpr const char* kText = "TAP WHEN IT IS OVER THE TOWER";
    static constexpr float kThickness = 0.04f;

    // Set in the scene.
    std::string key;
    Ref<GameObject> Label;
    Material spotMaterial{"LandingSpot", {0.95f, 0.64f, 0.23f, 1}, "", WrapMode::Repeat};

    /// The spot for the stick now sliding: centred `offset` from `anchor` in its turn (world units),
    /// turned by `turn` against it, `size` large. Shows the hint while it is due.
    void Aim(GameObject& anchor, Vec3 offset, Quat turn, Vec3 size);
    /// The player kept a stick: the hint goes, for good.
    void Learned();
    /// Hidden until the next Aim (the game is over).
    void Hide();
    bool Shown() const { return shown_; }
    bool Due() const;

    void Start() override;
    void Update() override;
    void OnDisable() override { Hide(); }

private:
    void Follow();
    GameObject& Spot();
    void SetShown(bool shown);

    Ref<GameObject> spot_;
    Ref<GameObject> anchor_;
    Vec3 offset_{}, size_{};
    Quat turn_{};
    bool shown_ = false;
    mutable bool learned_ = false;
};

}  // namespace st
