// The settings page from the home page: each switch turns its setting over, stores it and says
// so, and the sounds go with the sound switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MainSceneRuntime.h"
#include "core/LLEvent.h"
#include "runtime/PlayerSettings.h"
#include "runtime/PreferenceStore.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

// Taps the switches of the settings page in the loaded main scene, with the same test run once per
// setting listed at the end. A tap travels as pointer input through two frames, and its effect is
// read back from the switch's label, the settings object and the preference store. The scene is
// then loaded again on the same runtime, so what the page shows must come from the store. LLEvent
// state outlives a test, so the fixture resets it at both ends.
class NoSounds final : public SoundSystem {
public:
    void Knock(float) override {}
    void Click() override {}
};

// The row name builds the object paths and also the test name, so it must match the scene and hold
// only letters, digits or underscores.
struct SwitchCase {
    const char* row;
    const char* key;
    bool (PlayerSettings::*read)() const;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.row; }

class SettingsPageTest : public ::testing::TestWithParam<SwitchCase> {
protected:
    // The reset comes before the scene load, so it cannot wipe what the load sets up.
    SettingsPageTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 4) {
        LLEvent::Reset();
        LoadMainScene(runtime);
        runtime.input().SetScreenSize({540, 960});
        world().SetSounds(&sounds);
        Frame();
    }
    ~SettingsPageTest() override { LLEvent::Reset(); }

    World& world() { return runtime.world(); }
    bool Shown(const std::string& path) { return world().Find(path)->ActiveInHierarchy(); }
    void Frame() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
    // Press and release get a frame each, with the point taken once beforehand. The path must name
    // an object with a RectTransform, as neither lookup is checked.
    void Click(const std::string& path) {
        const Vec2 at = world().Find(path)->GetComponent<RectTransform>()->ScreenRect().Center();
        runtime.input().BeginFrame();
        runtime.input().PointerDown(at);
        runtime.Frame(1.0f / 60.0f);
        runtime.input().BeginFrame();
        runtime.input().PointerUp(at);
        runtime.Frame(1.0f / 60.0f);
    }
    // For "Sound" this gives Canvas/SettingsPage/SoundRow/SoundSwitch.
    std::string Switch() const {
        return std::string("Canvas/SettingsPage/") + GetParam().row + "Row/" + GetParam().row + "Switch";
    }
    std::string State() {
        return world().Find(Switch() + "/" + GetParam().row + "SwitchText")->GetComponent<Text>()->text;
    }

    // Declared before the runtime, so destroyed after it: the world keeps a pointer to this
    // object.
    NoSounds sounds;
    Runtime runtime;
};

TEST_P(SettingsPageTest, ASwitchTurnsItsSettingOverAndStoresIt) {
    const SwitchCase& c = GetParam();
    Click("Canvas/HomePage/SettingsButton");
    ASSERT_TRUE(Shown("Canvas/SettingsPage"));
    EXPECT_EQ(State(), "ON");
    EXPECT_TRUE((runtime.settings().*c.read)());

    Click(Switch());
    EXPECT_EQ(State(), "OFF");
    EXPECT_FALSE((runtime.settings().*c.read)());
    // The fallback of -1 tells a key never written from a stored 0.
    EXPECT_EQ(runtime.prefs().GetInt(c.key, -1), 0) << "stored at once";
    if (std::string(c.row) == "Sound") {
        EXPECT_EQ(world().Sounds(), nullptr) << "no sound while it is off";
    }

    // Closed and opened again, from a scene loaded anew: the page shows what is stored.
    Click("Canvas/SettingsPage/CloseButton");
    EXPECT_FALSE(Shown("Canvas/SettingsPage"));
    runtime.LoadScene("mainscene");
    // Handed over while the Sound case is still off; the last check expects this same pointer back
    // once the switch is on.
    world().SetSounds(&sounds);
    Frame();
    Click("Canvas/HomePage/SettingsButton");
    EXPECT_EQ(State(), "OFF");

    Click(Switch());
    EXPECT_EQ(State(), "ON");
    EXPECT_EQ(runtime.prefs().GetInt(c.key, -1), 1);
    if (std::string(c.row) == "Sound") {
        EXPECT_EQ(world().Sounds(), &sounds);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SettingsPageTest,
    ::testing::Values(SwitchCase{"Sound", PlayerSettings::kSoundKey, &PlayerSettings::Sound},
                      SwitchCase{"Vibration", PlayerSettings::kVibrationKey, &PlayerSettings::Vibration},
                      SwitchCase{"Effects", PlayerSettings::kEffectsKey, &PlayerSettings::Effects}),
    [](const auto& info) { return std::string(info.param.row); });

}  // namespace
}  // namespace st::test
