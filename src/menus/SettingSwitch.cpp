/*
 * Ties a switch on the settings page to one value in the player settings. No copy of the value is
 * kept here: Toggle writes the opposite of what On reads, and ShowState reads it again to draw.
 */
#include "menus/SettingSwitch.h"

#include "runtime/PlayerSettings.h"
#include "runtime/World.h"

namespace st {

bool SettingSwitch::On() const {
    const PlayerSettings& s = world().settings();
    switch (setting) {
        case Setting::Sound: return s.Sound();
        case Setting::Vibration: return s.Vibration();
        case Setting::Effects: return s.Effects();
    }
    return false;
}

void SettingSwitch::Toggle() {
    PlayerSettings& s = world().settings();
    const bool on = !On();
    switch (setting) {
        case Setting::Sound: s.SetSound(on); break;
        case Setting::Vibration: s.SetVibration(on); break;
        case Setting::Effects: s.SetEffects(on); break;
    }
    ShowState();
}

// Caption and fill are optional on their own, so a switch with one of them still shows its state.
void SettingSwitch::ShowState() {
    const bool on = On();
    if (State) {
        State->text = on ? "ON" : "OFF";
        State->color = on ? onInk : offInk;
    }
    if (Fill) Fill->color = on ? onFill : offFill;
}

}  // namespace st
