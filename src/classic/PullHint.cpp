#include "classic/PullHint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "classic/GamePage.h"
#include "classic/PullLine.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "feedback/FirstTimeHint.h"
#include "feedback/HandPicture.h"
#include "feedback/ScreenPlace.h"
#include "runtime/Input.h"
#include "runtime/PreferenceStore.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"

namespace st {

namespace {
void Show(const Ref<Image>& image, bool shown) {
    if (image && image->gameObject().ActiveSelf() != shown) image->gameObject().SetActive(shown);
}
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

void PullHint::Start() {
    RegisterHandPicture();
    learned_ = !FirstTimeHint::Due(world().prefs(), FirstTimeHint::kPullKey);
    SetShown(false);
    // Only a player's press says "game.stickTouched": the computer takes its sticks without one.
    if (!learned_) LLEvent::On("game.stickTouched", [this] { playerTook_ = true; });
}

void PullHint::SetShown(bool shown) {
    shown_ = shown;
    Show(Hand, shown);
    Show(Ring, shown);
    for (const Ref<Image>& dot : Trail) Show(dot, shown);
}

bool PullHint::Wanted() {
    GamePage* page = Page.Get();
    if (!page || !page->gameObject().ActiveInHierarchy() || page->IsGameOver()) return false;
    // A stick counted after the player took one: learned, for good. The computer's do not count
    // (its turn may begin in the frame the player's stick is counted: that one is counted first).
    const int score = page->Score();
    if (lastScore_ >= 0 && score > lastScore_ && playerTook_ && !learned_) {
        FirstTimeHint::Done(world().prefs(), FirstTimeHint::kPullKey);
        learned_ = true;
    }
    lastScore_ = score;
    if (page->TouchIsBlocked()) playerTook_ = false;
    if (learned_) return false;
    // Not over the page's own popup, nor while the computer plays or a finger is down.
    const bool popup = page->ARPopup && page->ARPopup->ActiveSelf();
    return !popup && !page->TouchIsBlocked() && !world().input().GetMouseButton(0);
}

void PullHint::Retarget() {
    sinceLook_ = 0;
    GamePage* page = Page.Get();
    Tower* list = page ? page->TowerList() : nullptr;
    const auto* holder = gameObject().GetComponent<RectTransform>();
    if (!list || !holder || !page->Tower) {
        target_ = {};
        return;
    }
    // A side stick whose row keeps its middle one: pulling it leaves the row standing. Rows near the
    // middle of the tower first.
    const int rows = static_cast<int>(list->Sticks.size()) / 3;
    std::vector<int> order;
    for (int row = 1; row < rows - 1 && row < page->TopRow; ++row) order.push_back(row);
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return std::abs(a - kPreferredRow) < std::abs(b - kPreferredRow); });
    GameObject* keep = target_.Get();
    for (int pass = 0; pass < 2; ++pass) {
        for (int row : order) {
            if (!list->Sticks[static_cast<std::size_t>(row * 3)]) continue;
            for (int slot = 1; slot <= 2; ++slot) {
                GameObject* stick = list->Sticks[static_cast<std::size_t>(row * 3 + slot)].Get();
                // The first pass keeps the stick shown last, so the hand does not hop between sticks.
                if (!stick || (pass == 0 && stick != keep)) continue;
                const std::optional<PullLine> line = LineToPull(world(), page->Tower->transform(), *stick);
                if (!line) continue;
                if (stick != keep) time_ = 0;
                target_ = *stick;
                press_ = ToHolder(*holder, line->press);
                move_ = ToHolder(*holder, line->press + line->move) - press_;
                return;
            }
        }
    }
    target_ = {};
}

void PullHint::Animate() {
    // Down (a ring closes on the press), along the way, then lifted and faded.
    const float t = std::fmod(time_, kCycle) / kCycle;
    const float down = Smooth(t / 0.15f), along = Smooth((t - 0.18f) / 0.55f), lift = Smooth((t - 0.8f) / 0.15f);
    const Vec2 at = press_ + move_ * along;
    if (Hand) {
        Hand->gameObject().GetComponent<RectTransform>()->anchoredPosition = at + Vec2{0, 14 * (1 - down) + 10 * lift};
        Hand->color.a = down * (1 - lift);
    }
    if (Ring) {  // stays on the stick to press
        auto* rect = Ring->gameObject().GetComponent<RectTransform>();
        rect->anchoredPosition = press_;
        const float side = 70 - 30 * down;
        rect->sizeDelta = {side, side};
        Ring->color.a = 0.9f * down * (1 - lift);
    }
    const float n = static_cast<float>(Trail.size());
    for (std::size_t i = 0; i < Trail.size(); ++i) {
        if (!Trail[i]) continue;
        const float f = (static_cast<float>(i) + 1) / (n + 1);
        Trail[i]->gameObject().GetComponent<RectTransform>()->anchoredPosition = press_ + move_ * f;
        Trail[i]->color.a = (f <= along ? 0.9f : 0.35f) * (1 - lift);
    }
}

void PullHint::Update() {
    if (!Wanted()) {
        if (shown_) SetShown(false);
        return;
    }
    if (++sinceLook_ >= kRetarget) Retarget();
    if (!target_) {
        if (shown_) SetShown(false);
        return;
    }
    if (!shown_) SetShown(true);
    time_ += world().DeltaTime();
    Animate();
}

}  // namespace st
