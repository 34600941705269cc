#pragma once
// The player's choices from the settings page: sound, vibration and effects, each on unless turned
// off. Kept in the preference store ("SoundOn", "VibrationOn", "EffectsOn": 1 or 0) and read once,
// so that the frame never asks the store.
namespace st {

class PreferenceStore;

class PlayerSettings {
public:
    static constexpr const char* kSoundKey = "SoundOn";
    static constexpr const char* kVibrationKey = "VibrationOn";
    static constexpr const char* kEffectsKey = "EffectsOn";

    explicit PlayerSettings(PreferenceStore& prefs);

    bool Sound() const { return sound_; }
    bool Vibration() const { return vibration_; }
    bool Effects() const { return effects_; }
    /// Each stores the choice at once, as every value is.
    void SetSound(bool on);
    void SetVibration(bool on);
    void SetEffects(bool on);

private:
    PreferenceStore& prefs_;
    bool sound_ = true;
    bool vibration_ = true;
    bool effects_ = true;
};

}  // namespace st
