/*
 * Aim stores the pose, SetShown switches spot and label together, and Follow copies the pose onto
 * the spot, at once and then on every Update. Learned and Hide drop the anchor, so the hint needs
 * a new Aim to return.
 */
#include "feedback/TapHint.h"

#include "feedback/FirstTimeHint.h"
#include "runtime/PreferenceStore.h"
#include "runtime/World.h"

namespace st {

void TapHint::Start() {
    // An Aim before Start may already show the label, and then it must stay.
    if (!shown_ && Label) Label->SetActive(false);
}

GameObject& TapHint::Spot() {
    // Made at the first use: a page may aim its hint before the hint has started.
    if (!spot_) {
        GameObject& spot = world().CreateObject("LandingSpot", &gameObject());
        spot.AddComponent<MeshRenderer>().material = spotMaterial;
        spot.SetActive(false);
        spot_ = spot;
    }
    return *spot_;
}

// An empty key counts as learned, so such a hint never shows.
bool TapHint::Due() const {
    // Asked at every new stick: once learned, the store is not asked again.
    if (!learned_) learned_ = key.empty() || !FirstTimeHint::Due(world().prefs(), key);
    return !learned_;
}

void TapHint::SetShown(bool shown) {
    shown_ = shown;
    // Hiding looks at spot_ alone, so it doesn't create a slab just to switch it off.
    if (GameObject* spot = shown ? &Spot() : spot_.Get(); spot && spot->ActiveSelf() != shown) spot->SetActive(shown);
    if (Label && Label->ActiveSelf() != shown) Label->SetActive(shown);
}

void TapHint::Aim(GameObject& anchor, Vec3 offset, Quat turn, Vec3 size) {
    anchor_ = anchor;
    offset_ = offset;
    turn_ = turn;
    size_ = size;
    SetShown(Due());
    Follow();
}

void TapHint::Learned() {
    if (!key.empty()) FirstTimeHint::Done(world().prefs(), key);
    learned_ = true;
    Hide();
}

void TapHint::Hide() {
    anchor_ = {};
    SetShown(false);
}

void TapHint::Follow() {
    if (!shown_) return;
    GameObject* anchor = anchor_.Get();
    if (!anchor) {
        SetShown(false);
        return;
    }
    const Transform& a = anchor->transform();
    Transform& t = Spot().transform();
    // The offset turns with the anchor but ignores its scale.
    const Vec3 position = a.Position() + a.Rotation() * offset_;
    if (t.Position() != position) t.SetPosition(position);
    const Quat rotation = a.Rotation() * turn_;
    if (t.Rotation() != rotation) t.SetRotation(rotation);
    if (t.LocalScale() != size_) t.SetLocalScale(size_);
}

void TapHint::Update() { Follow(); }

}  // namespace st
