#pragma once
// The stack tower's praise for a perfect drop: "PERFECT" flashes and fades, the run of perfect drops
// shows as "COMBO xN" from the second on, a chime plays a step higher for each drop of the run, and
// the device gives a tick. The words need effects on, the chime effects and sound, the tick vibration.
#include <string>

#include "runtime/Component.h"
#include "ui/UiElements.h"

namespace st {

class PerfectFlash : public ComponentT<PerfectFlash> {
public:
    static constexpr const char* kText = "PERFECT";
    static constexpr float kLife = 0.8f;  // seconds the words show
    static constexpr int kTickMs = 15;

    // Set in the scene: both hidden until a perfect drop.
    Ref<Text> Label;
    Ref<Text> Combo;

    /// A perfect drop that makes a run of `run` (1 for the first).
    void Show(int run);
    /// Hides the words at once (a miss, a new game).
    void Clear();
    bool Showing() const { return age_ < kLife; }
    static std::string ComboText(int run) { return "COMBO x" + std::to_string(run); }

    void Update() override;

private:
    void Place();

    float age_ = kLife;
    float labelSize_ = 0, comboSize_ = 0;  // as the scene set them
};

}  // namespace st
