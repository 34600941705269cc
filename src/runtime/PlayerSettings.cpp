/*
 * Reads three switches from the store once, then writes each change to both the member and the
 * store.
 */
#include "runtime/PlayerSettings.h"

#include "runtime/PreferenceStore.h"

namespace st {

// `prefs` is kept by reference and must outlive this object; any nonzero integer counts as on.
PlayerSettings::PlayerSettings(PreferenceStore& prefs)
    : prefs_(prefs),
      sound_(prefs.GetInt(kSoundKey, 1) != 0),
      vibration_(prefs.GetInt(kVibrationKey, 1) != 0),
      effects_(prefs.GetInt(kEffectsKey, 1) != 0) {}

void PlayerSettings::SetSound(bool on) {
    sound_ = on;
    prefs_.SetInt(kSoundKey, on ? 1 : 0);
}

void PlayerSettings::SetVibration(bool on) {
    vibration_ = on;
    prefs_.SetInt(kVibrationKey, on ? 1 : 0);
}

void PlayerSettings::SetEffects(bool on) {
    effects_ = on;
    prefs_.SetInt(kEffectsKey, on ? 1 : 0);
}

}  // namespace st
