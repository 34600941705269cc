/*
 * Builds the canvas with its pages and popups, then wires them to one another. BuildPages runs the
 * builders in the order in which the pages lie over each other: home, classic game, stacking
 * games, game-over popup, shop, settings and last the toast. A builder makes its objects, attaches
 * the page's component, points the component's fields at those objects and hangs the presses on
 * it. References to pages that come later are filled in at the end of BuildPages, and the
 * components are also filed in GamePages. Home is left switched on, while the classic game page
 * and the game-over popup are built switched off.
 */
#include "scene/PagesBuilder.h"

#include <string>

#include "camera/ARCamera.h"
#include "camera/UIToggle.h"
#include "classic/GamePage.h"
#include "menus/GameOverPopup.h"
#include "menus/HomePage.h"
#include "menus/LeaveGameQuestion.h"
#include "menus/SaveNotice.h"
#include "netplay/OnlinePlay.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "scene/LeaveQuestionBuilder.h"
#include "scene/SettingsBuilder.h"
#include "scene/ShopBuilder.h"
#include "scene/StackingBuilder.h"
#include "scene/Style.h"
#include "scene/ToastBuilder.h"
#include "scene/UiBuilder.h"
#include "shop/ShopPage.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/StackTowerGamePage.h"

namespace st {

namespace {

using namespace style;

// A tower of crossed sticks as seen from the front: long sticks and rows of three ends in turn.
void MakeTowerBadge(World& world, GameObject& parent, Vec2 centre) {
    // Rows are 22 high with a gap of 5, so they repeat every 27 units. With the centre at y 250
    // the rows lie at 196, 223, 250, 277 and 304.
    constexpr Color wood = Hex(0xD8B07A), ends = Hex(0xB88A55);
    constexpr float rowHeight = 22, gap = 5;
    for (int row = 0; row < 5; ++row) {
        // Subtracting 2 puts the middle one of the five rows on the centre; a different number of
        // rows needs a different offset here.
        const float y = centre.y + (static_cast<float>(row) - 2) * (rowHeight + gap);
        const std::string name = "BadgeRow" + std::to_string(row);
        if (row % 2 == 0) {
            MakePanel(world, parent, name, wood, UiPlace{{0.5f, 0.5f}, {centre.x, y}, {150, rowHeight}}, kRounded);
        } else {
            // The ends are 44 wide and 53 apart, so three of them span 53 + 53 + 44 = 150, the
            // same as a long stick. Change one width and the badge's sides stop lining up.
            for (int i = -1; i <= 1; ++i)
                MakePanel(world, parent, name + "End" + std::to_string(i + 1), ends,
                          UiPlace{{0.5f, 0.5f}, {centre.x + static_cast<float>(i) * 53, y}, {44, rowHeight}}, kRounded);
        }
    }
}

// A line shown only while the store cannot save.
void AddSaveNotice(World& world, GameObject& parent, Vec2 position) {
    const Vec2 size{500, 34};
    // The component sits on a holder that stays switched on, and just the label inside starts
    // hidden. Hiding the holder as well would switch off the object that carries SaveNotice.
    GameObject& holder = MakeRect(world, parent, "SaveNotice", UiPlace{{0.5f, 0.5f}, position, size});
    auto& notice = holder.AddComponent<SaveNotice>();
    Text& line =
        MakeLabel(world, holder, "SaveNoticeText", SaveNotice::kText, {{0.5f, 0.5f}, {}, size}, kSmall, kPrimary);
    notice.Notice = line.gameObject();
    line.gameObject().SetActive(false);
}

// Hands the component back through `out`, because the later builders need the HomePage and
// BuildPages needs the object as well. The page is not switched off here, unlike the classic game
// page and the popup.
GameObject& BuildHome(World& world, GameObject& canvas, HomePage*& out) {
    GameObject& page = MakePanel(world, canvas, "HomePage", kBackdrop);
    HomePage& home = page.AddComponent<HomePage>();
    out = &home;

    // Positions are those of the centre, measured from the anchor: half the pill's width, 75, on
    // top of the margin puts its right edge exactly kMargin from the screen's edge. The icon and
    // the number are placed by hand inside the pill, so the three have to be moved together.
    MakePanel(world, page, "GemPill", kSecondary, UiPlace{{1, 1}, {-kMargin - 75, -kMargin - 30}, {150, 60}}, kRounded);
    MakePanel(world, page, "GemIcon", kGem, UiPlace{{1, 1}, {-kMargin - 122, -kMargin - 30}, {30, 30}}, kCircle);
    home.GemValueText =
        &MakeLabel(world, page, "GemValueText", "0", {{1, 1}, {-kMargin - 58, -kMargin - 30}, {90, 50}}, 32, kText);
    MakeButton(world, page, "ShopButton", "SHOP", {{0, 1}, {kMargin + 75, -kMargin - 30}, {150, 60}},
               ButtonStyle::Secondary)
        .AddListener(home, [](HomePage& h) { h.GoToShop(); });

    MakeTowerBadge(world, page, {0, 250});
    MakeLabel(world, page, "Title", "STICK TOWER", {{0.5f, 0.5f}, {0, 125}, {500, 80}}, kTitle, kText);
    MakeLabel(world, page, "Subtitle", "Pull a stick out. Keep the tower standing.", {{0.5f, 0.5f}, {0, 75}, {480, 36}},
              kSmall, kMuted);

    // The games, a column in the lower half.
    struct Mode {
        const char* name;
        const char* caption;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // page as their argument.
        void (*start)(HomePage&);
    };
    // The string given to NewGame selects the kind of game, so it has to match what the game page
    // compares its mode with. The captions can be changed freely.
    const Mode modes[] = {
        {"SoloButton", "SOLO", [](HomePage& h) { h.NewGame("solo"); }},
        {"PvpButton", "2 PLAYERS", [](HomePage& h) { h.NewGame("pvp"); }},
        {"PvaButton", "VS COMPUTER", [](HomePage& h) { h.NewGame("pva"); }},
    };
    // Runs down the column as the controls are made. After the loop it holds the height of the
    // next row, which the three smaller buttons and the save notice below are placed by, so
    // another mode pushes them down by itself.
    float y = -10;
    for (const Mode& m : modes) {
        MakeButton(world, page, m.name, m.caption, {{0.5f, 0.5f}, {0, y}, {360, kControlHeight}}, ButtonStyle::Primary)
            .AddListener(home, m.start);
        // A control's height and a gap of 16: the first button is at -10, the second at -10 -
        // (kControlHeight + 16).
        y -= kControlHeight + 16;
    }
    // The stacking games and online play, side by side under the classic ones. ONLINE is wired
    // by the online pages' builder.
    MakeButton(world, page, "StackButton", "STACK", {{0.5f, 0.5f}, {-168, y}, {156, kControlHeight}},
               ButtonStyle::Secondary)
        .AddListener(home, [](HomePage& h) { h.NewStackGame(); });
    // The three buttons of this row are 156 wide and 168 apart, which leaves 12 between
    // neighbours.
    MakeButton(world, page, "InfiniteButton", "INFINITE", {{0.5f, 0.5f}, {0, y}, {156, kControlHeight}},
               ButtonStyle::Secondary)
        .AddListener([&world] {
            // Looked up at the press and not now, because the stacking pages are built after home.
            // The path has to match the object's name in the stacking builder; if the page or its
            // component is not found, the press does nothing.
            if (GameObject* infinite = world.Find("Canvas/InfiniteTowerGamePage"))
                if (auto* game = infinite->GetComponent<InfiniteTowerGamePage>()) game->Open();
        });
    MakeButton(world, page, "OnlineButton", "ONLINE", {{0.5f, 0.5f}, {168, y}, {156, kControlHeight}},
               ButtonStyle::Secondary);
    // Between the games and the banner's strip.
    AddSaveNotice(world, page, {0, y - kControlHeight / 2 - 26});
    return page;
}

// Takes the finished HomePage because the winner popup's HOME button calls it directly. The tower
// and stick templates, the AR camera, the ads and the links to the other pages are not set here;
// BuildPages adds them once they exist.
GameObject& BuildGamePage(World& world, GameObject& canvas, GamePage*& out, HomePage& home) {
    // Transparent: the tower shows through. The controls keep to a band at the top and one at
    // the bottom, where the camera leaves the tower out.
    GameObject& page = MakeRect(world, canvas, "GamePage");
    // Switched off before GamePage is attached, so the component joins an inactive page while its
    // fields are still being filled.
    page.SetActive(false);
    GamePage& game = page.AddComponent<GamePage>();
    out = &game;

    // Half a control's height below the margin, so that a control of full height would touch the
    // margin with its top edge. The score, the turn, HOME and RESTART share this line.
    const float topBand = -kMargin - kControlHeight / 2;
    GameObject& score = MakeRect(world, page, "ScoreObject", UiPlace{{0.5f, 1}, {0, topBand}, {200, 96}});
    game.ScoreObject = score;
    game.ScoreText = &MakeLabel(world, score, "ScoreText", "0", {{0.5f, 0.5f}, {}, {200, 96}}, kScore, kText);
    // As wide as the gap between HOME and RESTART on the narrowest screen, so a long name is set smaller.
    GameObject& turn = MakeRect(world, page, "TurnObject", UiPlace{{0.5f, 1}, {0, topBand}, {160, 80}});
    game.TurnObject = turn;
    game.TurnText = &MakeLabel(world, turn, "TurnText", "", {{0.5f, 0.5f}, {}, {160, 80}}, 36, kText);

    // Kept in a variable, as its listener can be added only after the leave question has been made
    // at the end of this function.
    Button& homeButton = MakeButton(world, page, "HomeButton", "HOME", {{0, 1}, {kMargin + 62, topBand}, {124, 80}},
                                    ButtonStyle::Secondary);
    game.HomeButton = homeButton.gameObject();
    MakeButton(world, page, "RestartButton", "RESTART", {{1, 1}, {-kMargin - 80, topBand}, {160, 80}},
               ButtonStyle::Secondary)
        .AddListener(game, [](GamePage& g) { g.Restart(); });
    // Above the banner's strip at the very bottom.
    const float bottomBand = 64 + 40;
    // The 104 of the band is 64 for the strip below plus 40, half of the button's 80, so the
    // button's lower edge lies 64 above the bottom of the screen.
    game.RecenterButton = MakeButton(world, page, "RecenterButton", "RECENTER",
                                     {{1, 0}, {-kMargin - 85, bottomBand}, {170, 80}}, ButtonStyle::Secondary)
                              .AddListener(game, [](GamePage& g) { g.Recenter(); })
                              .gameObject();
    Button& ar = MakeButton(world, page, "ARSwitchButton", "AR", {{0, 0}, {kMargin + 55, bottomBand}, {110, 80}},
                            ButtonStyle::Secondary)
                     .AddListener(game, [](GamePage& g) { g.SwitchAR(); });
    // Added to the button's own object, the same one that goes into ARSwitchButton below.
    auto& toggle = ar.gameObject().AddComponent<UIToggle>();
    toggle.ImageOn = toggle.ImageOff = kRounded;  // the caption says the state; the shape stays
    game.ARSwitchButton = ar.gameObject();

    // Made after the page's controls, so that the dim lies over them while the popup is open.
    GameObject& arPopup = MakePanel(world, page, "ARPopup", kDim);
    MakeCard(world, arPopup, "ARPopupPanel", UiPlace{{0.5f, 0.5f}, {}, {440, 300}});
    MakeLabel(world, arPopup, "ARPopupTitle", "AR", {{0.5f, 0.5f}, {0, 90}, {380, 60}}, 40, kCardText);
    MakeLabel(world, arPopup, "ARPopupText", "AR is not available on this device", {{0.5f, 0.5f}, {0, 20}, {380, 70}},
              kLabel, kCardMuted);
    MakeButton(world, arPopup, "ARPopupClose", "OK", {{0.5f, 0.5f}, {0, -80}, {200, kControlHeight}},
               ButtonStyle::Primary)
        .AddListener(game, [](GamePage& g) { g.HideARPopup(); });
    game.ARPopup = arPopup;
    // Hidden from the start: the page's first frame is drawn, and takes presses, before its Start runs.
    arPopup.SetActive(false);

    // The winner popup of the classic page itself, apart from the GameOverPopup on the canvas. It
    // starts hidden, and its empty text is left for the game to fill through FinalPopupText.
    GameObject& final = MakePanel(world, page, "FinalPopup", kDim);
    MakeCard(world, final, "FinalPanel", UiPlace{{0.5f, 0.5f}, {}, {460, 440}});
    MakeLabel(world, final, "FinalTitle", "WINNER", {{0.5f, 0.5f}, {0, 150}, {400, 40}}, kLabel, kCardMuted);
    game.FinalPopupText =
        &MakeLabel(world, final, "FinalPopupText", "", {{0.5f, 0.5f}, {0, 85}, {400, 80}}, kTitle, kCardText);
    // AddListener gives the button back, so it can be wired and filed in one expression. Filing it
    // lets code outside the pages press it without knowing its name or path.
    GamePages::Fill(world).controls.classicFinalRestart =
        MakeButton(world, final, "FinalRestartButton", "PLAY AGAIN", {{0.5f, 0.5f}, {0, -30}, {320, kControlHeight}},
                   ButtonStyle::Primary)
            .AddListener(game, [](GamePage& g) { g.Restart(); });
    // Goes home without the leave question, unlike the HOME button in the top band: the popup
    // belongs to a game that has ended.
    MakeButton(world, final, "FinalHomeButton", "HOME", {{0.5f, 0.5f}, {0, -135}, {220, 80}}, ButtonStyle::OnCard)
        .AddListener(home, [](HomePage& h) { h.GoHome(); });
    final.SetActive(false);
    game.FinalPopup = final;

    // UnderWay is asked at the time of use and reads the live game, so it follows changes of mode.
    // It is false once the game is over. In a solo game it is also false while TopRow is 15 and
    // true from 16 on, whereas an online game counts from its first moment.
    LeaveGameQuestion& leave = MakeLeaveQuestion(world, page, game);
    // The two-sided games keep no score of their own (the solo one carries over): a stick put on
    // top, which opens row 16, is what counts.
    // An online game is under way from its start, runs on under the question (its clock is the
    // server's), and is the online play's to leave: it leaves the room, then goes home.
    leave.UnderWay = [&game] { return !game.IsGameOver() && (game.mode == "online" || game.TopRow > 15); };
    leave.StandsStill = [&game] { return game.mode != "online"; };
    // Has two ways out. An online game goes through the online play, so that the room is left as
    // well; other modes go straight to the home page.
    leave.onLeave.AddListener(game, [](GamePage& g) {
        // Read at the moment of leaving, since BuildPages does not file an online play itself.
        // With none filed, even an online game falls through to the plain way home.
        const GamePages* filed = GamePages::Of(g.world());
        if (g.mode == "online" && filed && filed->online)
            filed->online->LeaveToHome();
        else if (g.HomePage)
            if (auto* h = g.HomePage->GetComponent<HomePage>()) h->GoHome();
    });
    // HOME only asks; the actual leaving happens in onLeave above. Calling GoHome here directly
    // would skip the question and, online, the leaving of the room.
    homeButton.AddListener(leave, [](LeaveGameQuestion& q) { q.Ask(); });
    return page;
}

// One popup on the canvas, not inside a game page, because the classic game and the stack game
// both point at it. The links to the shop and the ads are added in BuildPages.
GameObject& BuildPopup(World& world, GameObject& canvas, GameOverPopup*& out) {
    GameObject& root = MakePanel(world, canvas, "GameOverPopup", kDim);
    GameOverPopup& popup = root.AddComponent<GameOverPopup>();
    out = &popup;
    // Centred at 10 and 640 high, so the upper edge is at 10 + 320 = 330. The save notice at the
    // end of this function repeats that sum, and has to follow when the card changes.
    MakeCard(world, root, "Panel", UiPlace{{0.5f, 0.5f}, {0, 10}, {470, 640}});
    MakeLabel(world, root, "Title", "GAME OVER", {{0.5f, 0.5f}, {0, 270}, {420, 60}}, 40, kCardText);
    popup.GameOverScoreText =
        &MakeLabel(world, root, "GameOverScoreText", "0", {{0.5f, 0.5f}, {0, 185}, {300, 100}}, 84, kCardText);
    MakeLabel(world, root, "ScoreLabel", "SCORE", {{0.5f, 0.5f}, {0, 122}, {300, 30}}, kSmall, kCardMuted);
    MakePanel(world, root, "GemIcon", kGem, UiPlace{{0.5f, 0.5f}, {-50, 70}, {34, 34}}, kCircle);
    popup.GameOverRewardText =
        &MakeLabel(world, root, "GameOverRewardText", "0", {{0.5f, 0.5f}, {20, 70}, {120, 56}}, 44, kCardText);
    MakeLabel(world, root, "GemsLabel", "GEMS", {{0.5f, 0.5f}, {0, 28}, {300, 30}}, kSmall, kCardMuted);
    Button& bonus = MakeButton(world, root, "GameOverBonusButton", "x3 GEMS  \u00b7  WATCH AD",
                               {{0.5f, 0.5f}, {0, -50}, {410, kControlHeight}}, ButtonStyle::Primary)
                        .AddListener(popup, [](GameOverPopup& p) { p.GetBonusReward(); });
    // The same control is kept twice, once as an object and once as a Button, since the popup has
    // a field for each.
    popup.GameOverBonusButton = bonus.gameObject();
    popup.GameOverRewardButton = bonus;
    // The two buttons are filed for callers that press them from outside, as with the winner
    // popup's restart.
    GamePages::Controls& controls = GamePages::Fill(world).controls;
    controls.gameOverBonus = bonus;
    controls.gameOverRestart = MakeButton(world, root, "GameOverRestartButton", "RESTART",
                                          {{0.5f, 0.5f}, {0, -150}, {410, 80}}, ButtonStyle::OnCard)
                                   .AddListener(popup, [](GameOverPopup& p) { p.Restart(); });
    MakeButton(world, root, "GameOverShopButton", "SHOP", {{0.5f, 0.5f}, {0, -245}, {220, 72}}, ButtonStyle::OnCard)
        .AddListener(popup, [](GameOverPopup& p) { p.GoToShop(); });
    // 10 + 320 is the card's upper edge and 30 more gives 360; the notice is 34 high, so 13 units
    // stay free between them. It is part of the popup and disappears with it.
    AddSaveNotice(world, root, {0, 10 + 320 + 30});  // over the card's top edge
    root.SetActive(false);
    return root;
}

}  // namespace

// The order of the calls matters twice: later objects lie over earlier ones, and the later
// builders use what the earlier ones returned.
PageRefs BuildPages(World& world, GameObject& towerTemplate, GameObject& stickTemplate, ARCamera* arCamera,
                    Component* ads) {
    PageRefs refs;
    GameObject& canvas = MakeCanvas(world);
    refs.canvas = &canvas;
    // Home comes first, because the game, stacking and settings builders take the HomePage and
    // fail to get one if it is moved down.
    GameObject& homeObject = BuildHome(world, canvas, refs.home);
    GameObject& gameObject = BuildGamePage(world, canvas, refs.game, *refs.home);
    const StackingPages stacking = BuildStackingPages(world, canvas, *refs.home, ads);
    BuildPopup(world, canvas, refs.popup);
    // Set here and not in the stacking builder, because the popup is made after the stacking pages
    // so that it lies over them.
    stacking.stack->GameOverPopup = refs.popup;
    refs.stack = stacking.stack;
    refs.infinite = stacking.infinite;
    // After the popup, so that the shop opened from it lies over it.
    ShopPage& shopPage = BuildShopPage(world, canvas, ads);
    GameObject& shop = shopPage.gameObject();
    refs.shop = &shop;
    BuildSettingsPage(world, canvas, *refs.home);
    // Over the pages, where the controls say what they could not do.
    shopPage.Notice = BuildToast(world, canvas);

    // Filed once the components exist. The stacking builder files its own pages, and the single
    // controls were filed where they were made.
    GamePages& filed = GamePages::Fill(world);
    filed.home = *refs.home;
    filed.classic = *refs.game;
    filed.gameOver = *refs.popup;
    filed.shop = shopPage;

    // Home and the game point at each other, so neither builder could have finished the links
    // alone.
    refs.home->GamePage = gameObject;
    refs.home->ShopPage = shop;
    GamePage& game = *refs.game;
    game.HomePage = homeObject;
    // These are templates, not objects already standing in the scene, and both must have been made
    // before BuildPages is called.
    game.TowerPrefab = towerTemplate;
    game.StickPrefab = stickTemplate;
    game.ARCamera = arCamera;
    game.GameOverPopup = refs.popup;
    game.AdManager = ads;
    refs.popup->ShopPage = shop;
    refs.popup->AdManager = ads;
    return refs;
}

}  // namespace st
