/*
 * Builds the screens of online play around one OnlinePlay and one OnlineScreens, which share an
 * object. Each page or popup gets its own component, whose fields are filled with the labels and
 * images made here, and is left switched off. Buttons that move between screens call
 * OnlineScreens, those that act on the room or game call OnlinePlay, and the code keys call their
 * own page. BuildOnline fixes the order: the play object first, then the waiting page that the
 * code page refers to, then what lies over the classic page.
 */
#include "scene/OnlineBuilder.h"

#include <string>

#include "classic/GamePage.h"
#include "menus/HomePage.h"
#include "netplay/ConnectionLostPopup.h"
#include "netplay/JoinCodePage.h"
#include "netplay/OnlineHud.h"
#include "netplay/OnlineMenuPage.h"
#include "netplay/OnlineOverPopup.h"
#include "netplay/OnlinePlay.h"
#include "netplay/OnlineScreens.h"
#include "netplay/OnlineWaitingPage.h"
#include "netplay/TurnClockRing.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "scene/OnlinePlayBuilder.h"
#include "scene/PagesBuilder.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"
#include "ui/Shake.h"

namespace st {

namespace {

using namespace style;

constexpr Color kWarn = Hex(0xE8553D);  // the turn clock's last seconds

// A control over the whole of `parent` that does nothing: no press reaches what lies under it.
void Cover(World& world, GameObject& parent) {
    // Callers make the cover before their buttons: made after them, it would lie on top and take
    // their presses. The name follows the parent's, so "OnlinePage" gets "OnlinePageCover".
    MakeRect(world, parent, parent.Name() + "Cover").AddComponent<Button>();
}

// Shared by the online page and the code page; where BACK leads is left to OnlineScreens. The
// offsets 62 and 30 are half of the 124 by 60 button, so its edges stand kMargin in from the top
// left corner.
Button& BackButton(World& world, GameObject& page, OnlineScreens& screens) {
    return MakeButton(world, page, "BackButton", "BACK", {{0, 1}, {kMargin + 62, -kMargin - 30}, {124, 60}},
                      ButtonStyle::Secondary)
        .AddListener(screens, [](OnlineScreens& s) { s.Back(); });
}

GameObject& MakeMenuPage(World& world, GameObject& canvas, OnlinePlay& play, OnlineScreens& screens) {
    GameObject& page = MakePanel(world, canvas, "OnlinePage", kBackdrop);
    Cover(world, page);
    auto& menu = page.AddComponent<OnlineMenuPage>();
    menu.Play = play;
    BackButton(world, page, screens);
    MakeLabel(world, page, "Title", "ONLINE", {{0.5f, 0.5f}, {0, 250}, {480, 70}}, kTitle, kText);
    MakeLabel(world, page, "Subtitle", "The classic tower against a player on another screen.",
              {{0.5f, 0.5f}, {0, 190}, {480, 30}}, kSmall, kMuted);
    GamePages::Controls& controls = GamePages::Fill(world).controls;
    // AddListener gives the button back, so the whole chain can be stored as the control. The
    // three choices stand 104 apart, at 90, -14 and -118.
    controls.onlineQuick = MakeButton(world, page, "QuickMatchButton", "QUICK MATCH",
                                      {{0.5f, 0.5f}, {0, 90}, {360, kControlHeight}}, ButtonStyle::Primary)
                               .AddListener(screens, [](OnlineScreens& s) { s.QuickMatch(); });
    controls.onlineCreate = MakeButton(world, page, "CreateRoomButton", "CREATE ROOM",
                                       {{0.5f, 0.5f}, {0, -14}, {360, kControlHeight}}, ButtonStyle::Secondary)
                                .AddListener(screens, [](OnlineScreens& s) { s.CreateRoom(); });
    controls.onlineJoin = MakeButton(world, page, "JoinButton", "JOIN",
                                     {{0.5f, 0.5f}, {0, -118}, {360, kControlHeight}}, ButtonStyle::Secondary)
                              .AddListener(screens, [](OnlineScreens& s) { s.OpenJoin(); });
    MakeLabel(world, page, "Hint", "CREATE ROOM gives you a code for a friend to JOIN with.",
              {{0.5f, 0.5f}, {0, -186}, {480, 30}}, kSmall, kMuted);
    menu.Line = MakeLabel(world, page, "Line", "", {{0.5f, 0.5f}, {0, -250}, {490, 60}}, kLabel, kPrimary);
    page.SetActive(false);
    return page;
}

// Takes the waiting page because JoinCodePage keeps a reference to it, so that page has to be made
// first.
GameObject& MakeJoinPage(World& world, GameObject& canvas, OnlinePlay& play, OnlineScreens& screens,
                         OnlineWaitingPage& waiting) {
    GameObject& page = MakePanel(world, canvas, "JoinCodePage", kBackdrop);
    Cover(world, page);
    auto& join = page.AddComponent<JoinCodePage>();
    join.Play = play;
    join.Waiting = waiting;
    BackButton(world, page, screens);
    MakeLabel(world, page, "Title", "JOIN A ROOM", {{0.5f, 1}, {0, -130}, {480, 60}}, 40, kText);
    MakeLabel(world, page, "Note", "Type the code your friend was given.", {{0.5f, 1}, {0, -178}, {480, 30}}, kSmall,
              kMuted);
    for (std::size_t i = 0; i < JoinCodePage::kLength; ++i) {
        // Slot centres are 74 apart and the boxes 62 wide, which leaves gaps of 12. The start
        // suits a row of six: the first centre is at -185 and the sixth at -185 + 74 * 5 = 185.
        // Another kLength would need another start to stay centred.
        const float x = -185.0f + 74.0f * static_cast<float>(i);
        const std::string slot = "Slot" + std::to_string(i);
        MakePanel(world, page, slot + "Box", kSecondary, UiPlace{{0.5f, 1}, {x, -262}, {62, 80}}, kRounded);
        // The label is made after its box so that the letter lies over it. Slots are filled from
        // left to right, so an index in the list is also the place in the code.
        join.Slots.push_back(MakeLabel(world, page, slot, "", {{0.5f, 1}, {x, -262}, {62, 80}}, 48, kText));
    }
    join.Line = MakeLabel(world, page, "Line", "", {{0.5f, 1}, {0, -334}, {500, 34}}, kSmall, kPrimary);
    const std::string_view letters = JoinCodePage::kLetters;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // Seven keys to a row, with whole-number division giving the row before the cast. Letter 9
        // falls in column 2 of row 1, so its key is centred at x = -216 + 144 = -72 and y = -404 -
        // 76 = -480.
        const float col = static_cast<float>(i % 7), row = static_cast<float>(i / 7);
        const char c = letters[i];
        MakeButton(world, page, std::string("Key") + c, std::string(1, c),
                   {{0.5f, 1}, {-216.0f + 72.0f * col, -404.0f - 76.0f * row}, {66, 66}}, ButtonStyle::Secondary)
            .AddListener([j = Ref<JoinCodePage>(join), c] {
                // The listener holds a Ref and tests it at each press, so a press after the page
                // is gone types nothing. The letter is copied into the listener because c ends
                // with its loop pass.
                if (j) j->Type(c);
            });
    }
    // Leaves room for three rows of keys: row 2 is centred at -556, and 96 below it gives -652.
    // That is enough for 21 letters. A fourth row would be centred at -632 and run into DELETE and
    // JOIN.
    const float bottom = -404.0f - 76.0f * 2 - 96;
    MakeButton(world, page, "EraseKey", "DELETE", {{0.5f, 1}, {-112, bottom}, {200, 72}}, ButtonStyle::Secondary)
        .AddListener(join, [](JoinCodePage& j) { j.Erase(); });
    Button& submit =
        MakeButton(world, page, "CodeJoinButton", "JOIN", {{0.5f, 1}, {112, bottom}, {200, 72}}, ButtonStyle::Primary)
            .AddListener(join, [](JoinCodePage& j) { j.Submit(); });
    submit.gameObject().AddComponent<Shake>();
    join.JoinButton = submit.gameObject();
    // Filed apart from onlineJoin, which is the JOIN on the online page that opens this one.
    GamePages::Fill(world).controls.onlineCodeJoin = submit;
    page.SetActive(false);
    return page;
}

// One page with two faces, the groups Finding and Room, which share the backdrop and CANCEL. It
// returns the component and not the object, because the code page needs the component; BuildOnline
// takes the object from it.
OnlineWaitingPage& MakeWaitingPage(World& world, GameObject& canvas, OnlinePlay& play) {
    GameObject& page = MakePanel(world, canvas, "OnlineWaitingPage", kBackdrop);
    Cover(world, page);
    auto& waiting = page.AddComponent<OnlineWaitingPage>();
    waiting.Play = play;

    GameObject& finding = MakeRect(world, page, "Finding");
    MakePanel(world, finding, "SpinnerTrack", kSecondary, UiPlace{{0.5f, 0.5f}, {0, 140}, {140, 140}}, kRing);
    // The same ring in the same place as the track and made after it, so the part that the radial
    // fill shows lies over the full ring behind.
    Image& spinner = *MakePanel(world, finding, "Spinner", kPrimary, UiPlace{{0.5f, 0.5f}, {0, 140}, {140, 140}}, kRing)
                          .GetComponent<Image>();
    spinner.fill = Image::Fill::Radial;
    waiting.Spinner = spinner;
    waiting.FindingText = MakeLabel(world, finding, "FindingText", OnlineWaitingPage::kFinding,
                                    {{0.5f, 0.5f}, {0, 10}, {500, 60}}, 40, kText);
    MakeLabel(world, finding, "FindingNote", "The game starts as soon as there are two of you.",
              {{0.5f, 0.5f}, {0, -40}, {480, 30}}, kSmall, kMuted);
    waiting.Finding = finding;

    GameObject& room = MakeRect(world, page, "Room");
    MakeLabel(world, room, "YourRoom", OnlineWaitingPage::kYourRoom, {{0.5f, 0.5f}, {0, 215}, {400, 34}}, kLabel,
              kMuted);
    MakePanel(world, room, "CodeBox", kSecondary, UiPlace{{0.5f, 0.5f}, {0, 135}, {460, 120}}, kRounded);
    waiting.Code = MakeLabel(world, room, "Code", "", {{0.5f, 0.5f}, {0, 135}, {440, 110}}, kScore, kPrimary);
    MakeLabel(world, room, "GiveCode", OnlineWaitingPage::kGiveCode, {{0.5f, 0.5f}, {0, 40}, {480, 60}}, kSmall, kText);
    MakeLabel(world, room, "WaitingFriend", OnlineWaitingPage::kWaitingFriend, {{0.5f, 0.5f}, {0, -20}, {480, 34}},
              kLabel, kMuted);
    // Room starts hidden while Finding stays on, so the two faces do not lie over each other when
    // the page is first shown.
    room.SetActive(false);
    waiting.Room = room;

    // CANCEL hangs on the page and not on either group, so switching between Finding and Room
    // leaves it in place.
    GamePages::Fill(world).controls.onlineCancel =
        MakeButton(world, page, "CancelButton", "CANCEL", {{0.5f, 0.5f}, {0, -160}, {240, 80}}, ButtonStyle::Secondary)
            .AddListener(play, [](OnlinePlay& p) { p.Cancel(); });
    page.SetActive(false);
    return waiting;
}

// The score of one side in the top band, lit while it is that side's turn.
void MakeSide(World& world, GameObject& hud, const char* name, const char* caption, float x, Ref<Image>& pill,
              Ref<Text>& label, Ref<Text>& score) {
    // The centre line of a control of kControlHeight whose top edge is kMargin below the top of
    // the page. MakeHud uses the same sum for the clock, so change both together.
    const float band = -kMargin - kControlHeight / 2;
    const std::string n = name;
    // The pill and both texts go out through the reference parameters, which lets one function
    // fill either side's fields of OnlineHud.
    pill = MakePanel(world, hud, n + "Pill", kSecondary, UiPlace{{0.5f, 1}, {x, band}, {126, 80}}, kRounded)
               .GetComponent<Image>();
    // Both texts fit the pill, which reaches 40 above and below the line: the caption spans 8 to
    // 34 above it, the score from 34 below to 14 above.
    label = MakeLabel(world, hud, n + "Label", caption, {{0.5f, 1}, {x, band + 21}, {118, 26}}, kSmall, kText);
    score = MakeLabel(world, hud, n + "Score", "0", {{0.5f, 1}, {x, band - 10}, {118, 48}}, 40, kText);
}

// The band is a child of the classic page, so it can be seen only while that page is shown.
// OnlineHud gets its colours here, which keeps the choice of style in the builder.
GameObject& MakeHud(World& world, GameObject& gamePage, OnlinePlay& play) {
    GameObject& hud = MakeRect(world, gamePage, "OnlineHud");
    auto& band = hud.AddComponent<OnlineHud>();
    band.Play = play;
    band.lit = kPrimary;
    band.litText = kPrimaryText;
    band.unlit = kSecondary;
    band.unlitText = kText;
    band.good = kGem;
    band.trouble = kPrimary;
    // Between HOME at the top left and the clock where RESTART stands in the other games.
    MakeSide(world, hud, "Mine", "YOU", -47, band.MinePill, band.MineLabel, band.MineScore);
    // With pills 126 wide, centres at -47 and 91 give spans of -110 to 16 and 28 to 154, so 12 is
    // left between them.
    MakeSide(world, hud, "Theirs", "OPPONENT", 91, band.TheirsPill, band.TheirsLabel, band.TheirsScore);

    const float top = -kMargin - kControlHeight / 2;
    // One placement serves the track and the clock, so the two rings coincide. The 40 is half the
    // ring's width and keeps its right edge kMargin from the page's.
    const UiPlace ring{{1, 1}, {-kMargin - 40, top}, {80, 80}};
    MakePanel(world, hud, "ClockTrack", kSecondary, ring, kRing);
    Image& fill = *MakePanel(world, hud, "Clock", kPrimary, ring, kRing).GetComponent<Image>();
    fill.fill = Image::Fill::Radial;
    // The clock component sits on the image it fills, above the full track. The seconds are made
    // after both rings and so lie over them.
    auto& clock = fill.gameObject().AddComponent<TurnClockRing>();
    clock.Ring = fill;
    clock.Seconds = MakeLabel(world, hud, "ClockSeconds", "", {{1, 1}, {-kMargin - 40, top}, {60, 40}}, 28, kText);
    clock.calm = kPrimary;
    clock.warn = kWarn;
    band.Clock = clock;

    // Half the ring, 40, and 22 more: the dot's centre is 62 below the clock's, and its top edge
    // 15 below the ring. The link line shares this height.
    const float under = top - 40 - 22;
    band.LinkDot = MakePanel(world, hud, "LinkDot", kGem, UiPlace{{1, 1}, {-kMargin - 40, under}, {14, 14}}, kCircle)
                       .GetComponent<Image>();
    band.LinkLine = MakeLabel(world, hud, "LinkLine", "", {{0.5f, 1}, {22, under}, {330, 30}}, kSmall, kText);
    hud.SetActive(false);
    return hud;
}

// The title, line, tally and status start empty and are handed to OnlineOverPopup as fields, so
// one popup can serve different endings.
GameObject& MakeOverPopup(World& world, GameObject& gamePage, OnlinePlay& play) {
    GameObject& root = MakePanel(world, gamePage, "OnlineOverPopup", kDim);
    Cover(world, root);
    auto& popup = root.AddComponent<OnlineOverPopup>();
    popup.Play = play;
    MakeCard(world, root, "Panel", UiPlace{{0.5f, 0.5f}, {}, {460, 520}});
    popup.Title = MakeLabel(world, root, "Title", "", {{0.5f, 0.5f}, {0, 180}, {400, 80}}, kTitle, kCardText);
    popup.Line = MakeLabel(world, root, "Line", "", {{0.5f, 0.5f}, {0, 115}, {400, 56}}, kLabel, kCardMuted);
    popup.Tally = MakeLabel(world, root, "Tally", "", {{0.5f, 0.5f}, {0, 66}, {400, 30}}, kSmall, kCardMuted);
    popup.Status = MakeLabel(world, root, "Status", "", {{0.5f, 0.5f}, {0, 22}, {400, 30}}, kLabel, kCardText);
    Button& rematch = MakeButton(world, root, "RematchButton", "REMATCH",
                                 {{0.5f, 0.5f}, {0, -60}, {320, kControlHeight}}, ButtonStyle::Primary)
                          .AddListener(play, [](OnlinePlay& p) { p.Rematch(); });
    // Kept twice: the popup holds the button's object, and GamePages holds the Button for whoever
    // presses it from outside.
    popup.RematchButton = rematch.gameObject();
    GamePages::Controls& controls = GamePages::Fill(world).controls;
    controls.onlineRematch = rematch;
    controls.onlineHome =
        MakeButton(world, root, "HomeButton", "HOME", {{0.5f, 0.5f}, {0, -165}, {220, 80}}, ButtonStyle::OnCard)
            .AddListener(play, [](OnlinePlay& p) { p.LeaveToHome(); });
    root.SetActive(false);
    return root;
}

// HOME is the one button here, and it calls the same LeaveToHome as HOME on the game-over popup.
// The title is fixed, while the line starts empty and belongs to ConnectionLostPopup.
GameObject& MakeLostPopup(World& world, GameObject& gamePage, OnlinePlay& play) {
    GameObject& root = MakePanel(world, gamePage, "ConnectionLostPopup", kDim);
    Cover(world, root);
    auto& popup = root.AddComponent<ConnectionLostPopup>();
    popup.Play = play;
    MakeCard(world, root, "Panel", UiPlace{{0.5f, 0.5f}, {}, {440, 320}});
    MakeLabel(world, root, "Title", ConnectionLostPopup::kTitle, {{0.5f, 0.5f}, {0, 95}, {400, 56}}, 40, kCardText);
    popup.Line = MakeLabel(world, root, "Line", "", {{0.5f, 0.5f}, {0, 35}, {400, 56}}, kLabel, kCardMuted);
    GamePages::Fill(world).controls.onlineLostHome =
        MakeButton(world, root, "HomeButton", "HOME", {{0.5f, 0.5f}, {0, -75}, {240, kControlHeight}},
                   ButtonStyle::Primary)
            .AddListener(play, [](OnlinePlay& p) { p.LeaveToHome(); });
    root.SetActive(false);
    return root;
}

}  // namespace

// The pages in PageRefs must be built already, since this hangs objects on them and finds two of
// their buttons by path. The returned reference is valid on either way out.
OnlinePlay& BuildOnline(World& world, const PageRefs& pages, const std::string& server) {
    OnlinePlay& play = BuildOnlinePlay(world, pages, server);
    // Without a canvas there is just the OnlinePlay object, with no OnlineScreens and no pages.
    if (!pages.canvas) return play;
    // On the play object and not on a page, so switching pages off does not switch off the
    // component that manages them.
    auto& screens = play.gameObject().AddComponent<OnlineScreens>();
    screens.Play = play;
    if (pages.home) screens.HomePage = pages.home->gameObject();

    OnlineWaitingPage& waiting = MakeWaitingPage(world, *pages.canvas, play);
    GameObject& menu = MakeMenuPage(world, *pages.canvas, play, screens);
    screens.Menu = menu;
    screens.Join = MakeJoinPage(world, *pages.canvas, play, screens, waiting);
    screens.Waiting = waiting.gameObject();
    play.OnlinePage = menu;

    // The order sets what covers what: each popup's dim layer lies over the band, and the
    // connection-lost popup lies over the game-over one. Without a classic page these fields stay
    // unset.
    if (pages.game) {
        GameObject& gamePage = pages.game->gameObject();
        screens.Game = *pages.game;
        screens.Hud = MakeHud(world, gamePage, play);
        screens.OverPopup = MakeOverPopup(world, gamePage, play);
        screens.LostPopup = MakeLostPopup(world, gamePage, play);
        // RESTART belongs to the classic page and is found by its path; if it is not there,
        // GameRestart stays unset.
        if (GameObject* restart = world.Find("Canvas/GamePage/RestartButton")) screens.GameRestart = *restart;
    }
    // The home page's ONLINE, which the home page's builder places with the other games.
    if (GameObject* online = world.Find("Canvas/HomePage/OnlineButton"))
        if (auto* button = online->GetComponent<Button>())
            button->AddListener(screens, [](OnlineScreens& s) { s.OpenMenu(); });
    return play;
}

}  // namespace st
