/*
 * Builds the settings page over the home page and the control on home that opens it. A small table
 * describes the switches; MakeRow turns an entry into a band with a caption, a note and a button,
 * and a SettingSwitch on the button does the toggling and holds both of its looks. The home page
 * has to exist first, since the SETTINGS control is made a child of it.
 */
#include "scene/SettingsBuilder.h"

#include "menus/HomePage.h"
#include "menus/Reset.h"
#include "menus/SettingSwitch.h"
#include "menus/SettingsPage.h"
#include "runtime/World.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"

namespace st {

namespace {

using namespace style;

// One entry of the page. `name` is the stem of the object names, so "Sound" gives SoundRow and
// SoundSwitch; `caption` and `note` are what the player reads.
struct Row {
    const char* name;
    const char* caption;
    const char* note;
    SettingSwitch::Setting setting;
};

// `y` is the band's centre. The texts are 280 wide and start 24 from the left edge, so they end at
// 304; the switch starts at 492 - 24 - 132 = 336, which leaves 32 between them.
void MakeRow(World& world, GameObject& page, const Row& row, float y) {
    GameObject& band = MakePanel(world, page, std::string(row.name) + "Row", kSecondary,
                                 UiPlace{{0.5f, 0.5f}, {0, y}, {492, 104}}, kRounded);
    Text& caption = MakeLabel(world, band, "Caption", row.caption, {{0, 0.5f}, {24 + 140, 14}, {280, 40}}, 28, kText);
    caption.align = Text::Align::Left;
    Text& note = MakeLabel(world, band, "Note", row.note, {{0, 0.5f}, {24 + 140, -22}, {280, 28}}, kSmall, kMuted);
    note.align = Text::Align::Left;
    Button& button = MakeButton(world, band, std::string(row.name) + "Switch", "ON",
                                {{1, 0.5f}, {-24 - 66, 0}, {132, 64}}, ButtonStyle::Primary);
    auto& toggle = button.gameObject().AddComponent<SettingSwitch>();
    toggle.setting = row.setting;
    toggle.Fill = button.gameObject().GetComponent<Image>();
    // Relies on the button's first child being its label. If MakeButton ever put another child in
    // front, this would no longer find the Text.
    toggle.State = button.gameObject().transform().Children().front()->gameObject().GetComponent<Text>();
    toggle.onFill = kPrimary;
    // The same colour as the band behind it, so a switch that is off sinks into its row and one
    // that is on stands out.
    toggle.offFill = kSecondary;
    toggle.onInk = kPrimaryText;
    toggle.offInk = kText;
    button.AddListener(toggle, [](SettingSwitch& s) { s.Toggle(); });
}

}  // namespace

// The page is built in full and then hidden; the listeners keep references to its component, so
// the control on home can open it later.
void BuildSettingsPage(World& world, GameObject& canvas, HomePage& home) {
    GameObject& page = MakePanel(world, canvas, "SettingsPage", kBackdrop);
    auto& settings = page.AddComponent<SettingsPage>();

    const float topBand = -kMargin - 30;
    MakeButton(world, page, "CloseButton", "BACK", {{0, 1}, {kMargin + 62, topBand}, {124, 60}}, ButtonStyle::Secondary)
        .AddListener(settings, [](SettingsPage& s) { s.Close(); });
    // Smaller than the shop's title: the longer word keeps clear of BACK on the narrowest screen.
    MakeLabel(world, page, "Title", "SETTINGS", {{0.5f, 1}, {0, topBand}, {240, 60}}, 38, kText);

    const Row rows[] = {
        {"Sound", "SOUND", "Wood knocks and control clicks", SettingSwitch::Setting::Sound},
        {"Vibration", "VIBRATION", "A buzz, where the device can", SettingSwitch::Setting::Vibration},
        {"Effects", "EFFECTS", "Motion and flashes in play", SettingSwitch::Setting::Effects},
    };
    // The bands are 104 high with a gap of 16, so they lie at 250, 130 and 10. The last one ends
    // at -42 and RESET begins at -90: a fourth row would run into it.
    float y = 250;
    for (const Row& row : rows) {
        MakeRow(world, page, row, y);
        y -= 104 + 16;
    }

    // What RESET does, said beside it: a player fears it wipes the progress.
    Button& reset =
        MakeButton(world, page, "ResetButton", "RESET", {{0.5f, 0.5f}, {0, -130}, {220, 80}}, ButtonStyle::Secondary);
    // Sits on the button's own object, so it goes wherever the button goes.
    Reset& action = reset.gameObject().AddComponent<Reset>();
    reset.AddListener(action, [](Reset& r) { r.OnClick(); });
    MakeLabel(world, page, "ResetNote",
              "RESET reloads the game, as if you had just opened it. It erases nothing: your gems, sticks and "
              "settings stay.",
              {{0.5f, 0.5f}, {0, -225}, {470, 80}}, kSmall, kMuted);
    page.SetActive(false);

    // Between SHOP and the gem count, in their row and their look.
    MakeButton(world, home.gameObject(), "SettingsButton", "SETTINGS", {{0.5f, 1}, {0, -kMargin - 30}, {160, 60}},
               ButtonStyle::Secondary)
        .AddListener(settings, [](SettingsPage& s) { s.Open(); });
}

}  // namespace st
