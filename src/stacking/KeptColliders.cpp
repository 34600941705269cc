#include "stacking/KeptColliders.h"

#include <algorithm>

#include "physics/BoxCollider.h"
#include "stacking/Footprint.h"

namespace st {

namespace {

// A piece that lands half over an edge tips off it, outward: it may come down this far beyond
// where it hung (a stick's thickness).
constexpr float kTipReach = 0.75f;

void SetCollider(GameObject& stick, bool on) {
    if (auto* collider = stick.GetComponent<BoxCollider>()) collider->SetEnabled(on);
}

bool Gone(const Ref<GameObject>& o) { return !o || o->IsDestroyed(); }

}  // namespace

void KeptColliders::Kept(GameObject& stick) {
    kept_.emplace_back(stick);
    if (kept_.size() <= kTop) return;
    if (GameObject* deep = kept_[kept_.size() - 1 - kTop].Get(); deep && !Needed(*deep)) SetCollider(*deep, false);
}

void KeptColliders::Falling(GameObject& faller) {
    const Footprint own = Footprint::Of(faller.transform());
    const Footprint reach = own.Grown(kTipReach);
    Lent lent{faller, {}};
    // From the top down to the first stick under the whole of it, which it lands on flat and
    // cannot tip off. Each kept stick lies within the one below, so only what a stick shows
    // beyond the one on top of it can be hit.
    for (std::size_t i = kept_.size(); i-- > 0;) {
        GameObject* stick = kept_[i].Get();
        if (!stick) continue;
        const Footprint under = Footprint::Of(stick->transform());
        if (i + kTop < kept_.size()) {
            const GameObject* above = kept_[i + 1].Get();
            const std::optional<Footprint> hit = under.Overlap(reach);
            if (hit && !(above && Footprint::Of(above->transform()).Covers(*hit))) {
                SetCollider(*stick, true);
                lent.sticks.emplace_back(*stick);
            }
        }
        if (under.Covers(own)) break;
    }
    if (!lent.sticks.empty()) lent_.push_back(std::move(lent));
}

void KeptColliders::Update() {
    if (lent_.empty()) return;
    std::vector<Ref<GameObject>> freed;
    std::erase_if(lent_, [&freed](Lent& l) {
        if (!Gone(l.faller)) return false;
        freed.insert(freed.end(), l.sticks.begin(), l.sticks.end());
        return true;
    });
    for (const Ref<GameObject>& s : freed)
        if (GameObject* stick = s.Get(); stick && !Needed(*stick)) SetCollider(*stick, false);
}

void KeptColliders::Clear() {
    kept_.clear();
    lent_.clear();
}

bool KeptColliders::Needed(const GameObject& stick) const {
    const std::size_t top = std::min(kTop, kept_.size());
    if (std::any_of(kept_.end() - static_cast<std::ptrdiff_t>(top), kept_.end(),
                    [&stick](const Ref<GameObject>& k) { return k.Get() == &stick; }))
        return true;
    return std::any_of(lent_.begin(), lent_.end(), [&stick](const Lent& l) {
        return std::any_of(l.sticks.begin(), l.sticks.end(),
                           [&stick](const Ref<GameObject>& s) { return s.Get() == &stick; });
    });
}

}  // namespace st
