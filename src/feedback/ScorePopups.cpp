/*
 * Pop converts the world point to holder pixels once, takes a label from FreePopup and restarts
 * its age; Update then moves each live popup through Place and retires it at kLife. A popup
 * therefore keeps its course on the page even if the camera moves. The score's pulse runs on its
 * own clock, pulseAge_, which is idle at kPulse.
 */
#include "feedback/ScorePopups.h"

#include <algorithm>

#include "feedback/ScreenPlace.h"
#include "runtime/GameObject.h"
#include "runtime/PlayerSettings.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"

namespace st {

// Prefers an idle label, then a new one, then the oldest. The reference holds only until a later
// push_back, which may move the vector.
ScorePopups::Popup& ScorePopups::FreePopup() {
    for (Popup& p : popups_)
        if (!p.live && p.label) return p;
    if (static_cast<int>(popups_.size()) < kMaxShown) {
        GameObject& o = world().CreateObject("ScorePopup", &gameObject());
        auto& rect = o.AddComponent<RectTransform>();
        rect.Place({0, 0}, {}, {220, fontSize * 1.4f});
        Text& label = o.AddComponent<Text>();
        label.fontSize = fontSize;
        popups_.push_back({Ref<Text>(&label), {}, 0, false});
        return popups_.back();
    }
    return *std::max_element(popups_.begin(), popups_.end(),
                             [](const Popup& a, const Popup& b) { return a.age < b.age; });
}

void ScorePopups::Pop(Vec3 from, std::string text) {
    if (!world().settings().Effects()) return;
    const auto* holder = gameObject().GetComponent<RectTransform>();
    const std::optional<Vec2> at = holder ? WorldToHolder(world(), *holder, from) : std::nullopt;
    if (!at) return;
    Popup& p = FreePopup();
    if (!p.label) return;
    p.label->text = std::move(text);
    p.start = *at;
    p.age = 0;
    p.live = true;
    p.label->gameObject().SetActive(true);
    Place(p);
    if (Text* score = Score.Get()) {
        // The size is read only when no pulse runs: a second pop during one would read the
        // enlarged size, and 40 would grow to 50 and then 62.5.
        if (pulseAge_ >= kPulse) scoreSize_ = score->fontSize;
        pulseAge_ = 0;
        score->fontSize = scoreSize_ * 1.25f;
    }
}

void ScorePopups::Place(Popup& p) const {
    Text& label = *p.label;
    const float t = std::min(p.age / kLife, 1.0f);
    // Halfway through its time the popup has risen three quarters of the way, 82.5 of 110 pixels.
    const float eased = 1 - (1 - t) * (1 - t);  // quick off the stick, slowing as it goes
    label.gameObject().GetComponent<RectTransform>()->anchoredPosition = p.start + Vec2{0, kRise * eased};
    label.color = color;
    label.color.a = t < 0.5f ? 1 : 1 - (t - 0.5f) / 0.5f;
}

void ScorePopups::Clear() {
    for (Popup& p : popups_) {
        p.live = false;
        if (p.label) p.label->gameObject().SetActive(false);
    }
    // Restores only a pulse in progress; before the first pop scoreSize_ is still 0.
    if (Text* score = Score.Get(); score && pulseAge_ < kPulse) score->fontSize = scoreSize_;
    pulseAge_ = kPulse;
}

int ScorePopups::Shown() const {
    return static_cast<int>(std::count_if(popups_.begin(), popups_.end(), [](const Popup& p) { return p.live; }));
}

void ScorePopups::Update() {
    const float dt = world().DeltaTime();
    for (Popup& p : popups_) {
        if (!p.live || !p.label) continue;
        p.age += dt;
        if (p.age < kLife) {
            Place(p);
        } else {
            p.live = false;
            p.label->gameObject().SetActive(false);
        }
    }
    if (pulseAge_ < kPulse) {
        pulseAge_ += dt;
        if (Text* score = Score.Get()) {
            // The clamp makes the last step land on scoreSize_, however long the frame.
            const float t = std::min(pulseAge_ / kPulse, 1.0f);
            score->fontSize = scoreSize_ * (1.25f - 0.25f * t);
        }
    }
}

}  // namespace st
