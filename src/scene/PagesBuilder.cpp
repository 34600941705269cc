#include "scene/PagesBuilder.h"

#include "camera/ARCamera.h"
#include "camera/UIToggle.h"
#include "classic/GamePage.h"
#include "menus/GameOverPopup.h"
#include "menus/HomePage.h"
#include "runtime/World.h"
#include "scene/UiBuilder.h"

namespace st {

namespace {

constexpr Color kWood{0.55f, 0.36f, 0.20f, 1};
constexpr Color kGreen{0.22f, 0.62f, 0.32f, 1};
constexpr Color kBlue{0.20f, 0.42f, 0.75f, 1};
constexpr Color kGrey{0.30f, 0.30f, 0.33f, 1};
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kPanel{0.97f, 0.93f, 0.85f, 1};
constexpr Color kInk{0.20f, 0.13f, 0.08f, 1};

GameObject& BuildHome(World& world, GameObject& canvas, HomePage*& out) {
    GameObject& page = MakePanel(world, canvas, "HomePage", {0.93f, 0.86f, 0.72f, 1});
    HomePage& home = page.AddComponent<HomePage>();
    out = &home;
    MakeLabel(world, page, "Title", "STICK TOWER", {{0.5f, 0.82f}, {}, {480, 110}}, 72, kInk);
    MakeLabel(world, page, "GemLabel", "GEMS", {{0.5f, 0.70f}, {-60, 0}, {160, 50}}, 30, kInk);
    home.GemValueText = &MakeLabel(world, page, "GemValueText", "0", {{0.5f, 0.70f}, {70, 0}, {160, 50}}, 40, kInk);
    MakeButton(world, page, "SoloButton", "SOLO", {{0.5f, 0.54f}, {}, {360, 90}}, kGreen)
        .AddListener(home, [](HomePage& h) { h.NewGame("solo"); });
    MakeButton(world, page, "PvpButton", "2 PLAYERS", {{0.5f, 0.43f}, {}, {360, 90}}, kBlue)
        .AddListener(home, [](HomePage& h) { h.NewGame("pvp"); });
    MakeButton(world, page, "PvaButton", "VS COMPUTER", {{0.5f, 0.32f}, {}, {360, 90}}, kWood)
        .AddListener(home, [](HomePage& h) { h.NewGame("pva"); });
    MakeButton(world, page, "ShopButton", "SHOP", {{0.5f, 0.18f}, {}, {240, 70}}, kGrey)
        .AddListener(home, [](HomePage& h) { h.GoToShop(); });
    return page;
}

GameObject& BuildGamePage(World& world, GameObject& canvas, GamePage*& out, HomePage& home) {
    // Transparent: the tower shows through.
    GameObject& page = MakeRect(world, canvas, "GamePage");
    page.SetActive(false);
    GamePage& game = page.AddComponent<GamePage>();
    out = &game;

    GameObject& score = MakeRect(world, page, "ScoreObject", UiPlace{{0.5f, 0.93f}, {}, {300, 100}});
    game.ScoreObject = score;
    game.ScoreText = &MakeLabel(world, score, "ScoreText", "0", {{0.5f, 0.5f}, {}, {300, 100}}, 80, kInk);
    GameObject& turn = MakeRect(world, page, "TurnObject", UiPlace{{0.5f, 0.93f}, {}, {400, 90}});
    game.TurnObject = turn;
    game.TurnText = &MakeLabel(world, turn, "TurnText", "", {{0.5f, 0.5f}, {}, {400, 90}}, 56, kInk);

    game.HomeButton = MakeButton(world, page, "HomeButton", "HOME", {{0, 1}, {80, -50}, {130, 60}}, kGrey)
                          .AddListener(home, [](HomePage& h) { h.GoHome(); })
                          .gameObject();
    MakeButton(world, page, "RestartButton", "RESTART", {{1, 1}, {-90, -50}, {150, 60}}, kGrey)
        .AddListener(game, [](GamePage& g) { g.Restart(); });
    game.RecenterButton = MakeButton(world, page, "RecenterButton", "RECENTER", {{1, 0}, {-100, 150}, {170, 60}}, kGrey)
                              .AddListener(game, [](GamePage& g) { g.Recenter(); })
                              .gameObject();
    Button& ar = MakeButton(world, page, "ARSwitchButton", "AR", {{0, 0}, {70, 150}, {100, 60}}, kGrey)
                     .AddListener(game, [](GamePage& g) { g.SwitchAR(); });
    ar.gameObject().AddComponent<UIToggle>();
    game.ARSwitchButton = ar.gameObject();

    GameObject& arPopup = MakePanel(world, page, "ARPopup", kDim);
    MakePanel(world, arPopup, "ARPopupPanel", kPanel, UiPlace{{0.5f, 0.5f}, {}, {440, 260}});
    MakeLabel(world, arPopup, "ARPopupText", "AR is not available on this device", {{0.5f, 0.53f}, {}, {420, 80}}, 28,
              kInk);
    MakeButton(world, arPopup, "ARPopupClose", "OK", {{0.5f, 0.44f}, {}, {160, 60}}, kBlue)
        .AddListener(game, [](GamePage& g) { g.HideARPopup(); });
    game.ARPopup = arPopup;

    GameObject& final = MakePanel(world, page, "FinalPopup", kDim);
    MakePanel(world, final, "FinalPanel", kPanel, UiPlace{{0.5f, 0.5f}, {}, {460, 380}});
    MakeLabel(world, final, "FinalTitle", "WINNER", {{0.5f, 0.58f}, {}, {400, 60}}, 40, kInk);
    game.FinalPopupText = &MakeLabel(world, final, "FinalPopupText", "", {{0.5f, 0.52f}, {}, {400, 70}}, 56, kInk);
    MakeButton(world, final, "FinalRestartButton", "PLAY AGAIN", {{0.5f, 0.44f}, {}, {300, 70}}, kGreen)
        .AddListener(game, [](GamePage& g) { g.Restart(); });
    MakeButton(world, final, "FinalHomeButton", "HOME", {{0.5f, 0.37f}, {}, {200, 60}}, kGrey)
        .AddListener(home, [](HomePage& h) { h.GoHome(); });
    final.SetActive(false);
    game.FinalPopup = final;
    return page;
}

GameObject& BuildPopup(World& world, GameObject& canvas, GameOverPopup*& out) {
    GameObject& root = MakePanel(world, canvas, "GameOverPopup", kDim);
    GameOverPopup& popup = root.AddComponent<GameOverPopup>();
    out = &popup;
    MakePanel(world, root, "Panel", kPanel, UiPlace{{0.5f, 0.5f}, {}, {470, 560}});
    MakeLabel(world, root, "Title", "GAME OVER", {{0.5f, 0.72f}, {}, {420, 70}}, 52, kInk);
    MakeLabel(world, root, "ScoreLabel", "SCORE", {{0.5f, 0.64f}, {-80, 0}, {160, 50}}, 30, kInk);
    popup.GameOverScoreText =
        &MakeLabel(world, root, "GameOverScoreText", "0", {{0.5f, 0.64f}, {80, 0}, {160, 60}}, 44, kInk);
    MakeLabel(world, root, "GemsLabel", "GEMS", {{0.5f, 0.575f}, {-80, 0}, {160, 50}}, 30, kInk);
    popup.GameOverRewardText =
        &MakeLabel(world, root, "GameOverRewardText", "0", {{0.5f, 0.575f}, {80, 0}, {160, 60}}, 44, kInk);
    Button& bonus =
        MakeButton(world, root, "GameOverBonusButton", "x3 GEMS (AD)", {{0.5f, 0.49f}, {}, {340, 75}}, kBlue)
            .AddListener(popup, [](GameOverPopup& p) { p.GetBonusReward(); });
    popup.GameOverBonusButton = bonus.gameObject();
    popup.GameOverRewardButton = bonus;
    MakeButton(world, root, "GameOverRestartButton", "RESTART", {{0.5f, 0.40f}, {}, {300, 75}}, kGreen)
        .AddListener(popup, [](GameOverPopup& p) { p.Restart(); });
    MakeButton(world, root, "GameOverShopButton", "SHOP", {{0.5f, 0.32f}, {}, {200, 60}}, kGrey)
        .AddListener(popup, [](GameOverPopup& p) { p.GoToShop(); });
    root.SetActive(false);
    return root;
}

}  // namespace

PageRefs BuildPages(World& world, GameObject& towerTemplate, GameObject& stickTemplate, ARCamera* arCamera,
                    Component* ads) {
    PageRefs refs;
    GameObject& canvas = MakeCanvas(world);
    refs.canvas = &canvas;
    GameObject& homeObject = BuildHome(world, canvas, refs.home);
    GameObject& gameObject = BuildGamePage(world, canvas, refs.game, *refs.home);
    BuildPopup(world, canvas, refs.popup);
    // The shop's page arrives with the shop; its object exists so that controls can show it.
    GameObject& shop = MakeRect(world, canvas, "ShopPage");
    shop.SetActive(false);
    refs.shop = &shop;

    refs.home->GamePage = gameObject;
    refs.home->ShopPage = shop;
    GamePage& game = *refs.game;
    game.HomePage = homeObject;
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
