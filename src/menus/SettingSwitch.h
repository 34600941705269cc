#pragma once
// One of the player's settings (sound, vibration, effects) as a switch: its caption says ON or
// OFF and its fill follows, and a press turns the setting over, stored at once.
#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Ref.h"
#include "ui/UiElements.h"

namespace st {

class SettingSwitch : public ComponentT<SettingSwitch> {
public:
    enum class Setting { Sound, Vibration, Effects };

    // Set in the scene.
    Setting setting = Setting::Sound;
    Ref<Text> State;
    Ref<Image> Fill;
    Color onFill{1, 1, 1, 1}, offFill{1, 1, 1, 1}, onInk{0, 0, 0, 1}, offInk{1, 1, 1, 1};

    bool On() const;
    /// The switch's control.
    void Toggle();
    void OnEnable() override { ShowState(); }

private:
    void ShowState();
};

}  // namespace st
