#pragma once
// The classic game's first-time hint: a hand that presses a stick the player may take and drags it
// out along its length, as far as a pull must go, over a dotted trail of the way. It plays over
// and over while the player may move and holds nothing, until the player has pulled a stick out
// once; the store keeps that ("PullHintDone") and it never shows again.
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "ui/UiElements.h"

namespace st {

class GamePage;

class PullHint : public ComponentT<PullHint> {
public:
    static constexpr float kCycle = 2.4f;    // seconds of one press, drag and lift
    static constexpr int kRetarget = 30;     // frames between looks for the stick to show
    static constexpr int kPreferredRow = 8;  // a stick halfway up, clear of the controls

    // Set in the scene. The holder is stretched over the page; the images are its children.
    Ref<st::GamePage> Page;
    Ref<Image> Hand;
    Ref<Image> Ring;  // where the finger goes down
    std::vector<Ref<Image>> Trail;

    bool Shown() const { return shown_; }
    /// The stick the hand pulls now, if any.
    GameObject* Target() const { return target_.Get(); }

    void Start() override;
    void Update() override;
    void OnDisable() override { SetShown(false); }

private:
    bool Wanted();
    void Retarget();
    void Animate();
    void SetShown(bool shown);

    Ref<GameObject> target_;
    Vec2 press_{}, move_{};  // holder reference pixels
    float time_ = 0;
    int sinceLook_ = kRetarget;
    int lastScore_ = -1;
    bool learned_ = false;
    bool playerTook_ = false;  // since the computer's last turn
    bool shown_ = false;
};

}  // namespace st
