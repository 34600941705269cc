/*
 * Show sets the resting state first and starts a burst only for a new best with effects on. From
 * then on age_ drives everything: Update advances it, and Place derives positions, fade and badge
 * size from it, so age_ at kBurstSeconds means at rest. The pieces are made at the first burst and
 * reused.
 */
#include "feedback/NewBestBadge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/PlayerSettings.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"

namespace st {

namespace {
constexpr Color kColors[] = {
    {0.949f, 0.635f, 0.227f, 1}, {0.286f, 0.827f, 0.776f, 1}, {1, 1, 1, 1}, {1, 0.83f, 0.42f, 1}};
constexpr float kGravity = -900;  // reference pixels per second squared

void SetShown(const Ref<GameObject>& o, bool shown) {
    if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

// A xorshift step; a nonzero seed never becomes zero. The upper 24 bits over 2^24 fit a float
// exactly, so the result is in [0, 1).
float NewBestBadge::Draw() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void NewBestBadge::MakePieces() {
    for (int i = 0; i < kPieces; ++i) {
        GameObject& o = world().CreateObject("BurstPiece", &gameObject());
        const float side = 10 + 8 * Draw();
        o.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {}, {side, side * (i % 2 ? 1.0f : 0.55f)});
        Image& image = o.AddComponent<Image>();
        image.sprite = i % 3 == 0 ? "circle" : "rounded:3";
        image.color = kColors[static_cast<std::size_t>(i) % std::size(kColors)];
        o.SetActive(false);
        pieces_.push_back({Ref<Image>(&image), {}});
    }
}

void NewBestBadge::Show(bool newBest) {
    SetShown(Badge, newBest);
    SetShown(Covers, !newBest);
    if (Badge) {
        auto* rect = Badge->GetComponent<RectTransform>();
        Text* text = Badge->GetComponentInChildren<Text>();
        // Taken once, before Place first writes a size; reading it again in the middle of a pop
        // would make the scaled size the new base.
        if (rect && badgeSize_ == Vec2{}) badgeSize_ = rect->sizeDelta;
        if (text && textSize_ == 0) textSize_ = text->fontSize;
    }
    // Ends a burst still running, so a Show without a new best leaves no pieces or half-popped
    // badge behind.
    age_ = kBurstSeconds;
    Place();
    if (!newBest) return;
    World& w = world();
    if (!w.settings().Effects()) return;
    if (SoundSystem* sounds = w.Sounds()) sounds->Fanfare();
    if (pieces_.empty()) MakePieces();
    for (Piece& p : pieces_) {
        // From 0.05 to 0.95 of pi, about 9 to 171 degrees, so each piece starts upward.
        const float angle = std::numbers::pi_v<float> * (0.05f + 0.9f * Draw());  // upward, left to right
        const float speed = 260 + 300 * Draw();
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.image->gameObject().GetComponent<RectTransform>()->anchoredPosition = {};
    }
    age_ = 0;
    Place();
}

int NewBestBadge::PiecesShown() const {
    return static_cast<int>(std::count_if(
        pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.image && p.image->gameObject().ActiveSelf(); }));
}

void NewBestBadge::Place() {
    const bool bursting = age_ < kBurstSeconds;
    for (Piece& p : pieces_) {
        if (!p.image) continue;
        SetShown(p.image->gameObject(), bursting);
        if (!bursting) continue;
        auto* rect = p.image->gameObject().GetComponent<RectTransform>();
        // Computed from age_ rather than summed per frame, so the path doesn't depend on the frame
        // rate.
        rect->anchoredPosition = p.velocity * age_ + Vec2{0, 0.5f * kGravity * age_ * age_};
        // Opaque for the first half of the burst, then fading: at 0.75 s alpha is 0.5.
        p.image->color.a = std::clamp(2 * (1 - age_ / kBurstSeconds), 0.0f, 1.0f);
    }
    if (!Badge) return;
    // From small, past its size, and back: a pop.
    const float t = std::min(age_ / kPopSeconds, 1.0f);
    // Starts at 0.65, is about 1.16 halfway through the pop and ends at 1.
    const float scale = bursting ? 1 + 0.25f * std::sin(std::numbers::pi_v<float> * t) - 0.35f * (1 - t) * (1 - t) : 1;
    if (auto* rect = Badge->GetComponent<RectTransform>()) rect->sizeDelta = badgeSize_ * scale;
    if (Text* text = Badge->GetComponentInChildren<Text>()) text->fontSize = textSize_ * scale;
}

void NewBestBadge::Update() {
    if (age_ >= kBurstSeconds) return;
    age_ += world().UnscaledDeltaTime();
    Place();
}

// Jumps to the resting state, so a later enable doesn't resume half a burst.
void NewBestBadge::OnDisable() {
    if (age_ >= kBurstSeconds) return;
    age_ = kBurstSeconds;
    Place();
}

}  // namespace st
