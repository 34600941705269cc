/*
 * Show restarts the flash at age 0, Update moves age_ on and Place sets size and alpha from it,
 * until Clear hides both words at kLife. An age_ of kLife means idle.
 */
#include "feedback/PerfectFlash.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/PlayerSettings.h"
#include "runtime/World.h"

namespace st {

namespace {
void SetShown(const Ref<Text>& t, bool shown) {
    if (t && t->gameObject().ActiveSelf() != shown) t->gameObject().SetActive(shown);
}
}  // namespace

void PerfectFlash::Show(int run) {
    if (run <= 0) return;
    World& w = world();
    // Stands before the effects check, so the tick comes with effects off too.
    if (VibrationSystem* buzz = w.Vibration()) buzz->Vibrate(kTickMs);
    if (!w.settings().Effects()) return;
    if (SoundSystem* sounds = w.Sounds()) sounds->Chime(run - 1);
    // Kept from before the first pop; a later Show can come while the words are still enlarged.
    if (labelSize_ == 0 && Label) labelSize_ = Label->fontSize;
    if (comboSize_ == 0 && Combo) comboSize_ = Combo->fontSize;
    if (Label) Label->text = kText;
    if (Combo) Combo->text = ComboText(run);
    SetShown(Label, true);
    SetShown(Combo, run >= 2);
    age_ = 0;
    Place();
}

void PerfectFlash::Clear() {
    age_ = kLife;
    SetShown(Label, false);
    SetShown(Combo, false);
}

void PerfectFlash::Place() {
    // A pop from larger in the first tenth of a second, then a fade over the last third.
    const float pop = 1 + 0.4f * std::max(0.0f, 1 - age_ / 0.12f);
    // Full until about 0.53 s, then down to 0 at 0.8 s.
    const float alpha = std::clamp((kLife - age_) / (kLife / 3), 0.0f, 1.0f);
    if (Label) {
        Label->fontSize = labelSize_ * pop;
        Label->color.a = alpha;
    }
    if (Combo) {
        Combo->fontSize = comboSize_ * pop;
        Combo->color.a = alpha;
    }
}

void PerfectFlash::Update() {
    if (age_ >= kLife) return;
    age_ += world().DeltaTime();
    if (age_ >= kLife)
        Clear();
    else
        Place();
}

}  // namespace st
