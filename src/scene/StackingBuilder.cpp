/*
 * Builds the pages of the two stacking games along with the templates they play with, a base and a
 * sliding stick for each. Both pages have a press area over the whole page, a score, a hint and a
 * HOME button that goes through the leave question. They end differently: the stack game offers a
 * retry and then uses the shared game-over popup, which is set from outside, while the infinite
 * tower has a popup of its own. BuildStackingPages makes both and links them with home. The table
 * must already be in the world.
 */
#include "scene/StackingBuilder.h"

#include "menus/HomePage.h"
#include "menus/LeaveGameQuestion.h"
#include "physics/BoxCollider.h"
#include "physics/RigidBody.h"
#include "runtime/MeshRenderer.h"
#include "runtime/World.h"
#include "scene/ClassicBuilder.h"
#include "scene/GamePages.h"
#include "scene/LeaveQuestionBuilder.h"
#include "scene/StickMaterials.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"
#include "shop/ResizeTexture.h"
#include "shop/StickTexture.h"
#include "stacking/CircleLoader.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/InfiniteTowerStickBehaviour.h"
#include "stacking/StackTowerGamePage.h"
#include "stacking/StackTowerStickBehaviour.h"

namespace st {

namespace {

using namespace style;

// Shared by the sticks and the blocks under them. The texture repeats, which the blocks need when
// ResizeTexture lets it run by their size.
const Material kWood{"StackStickMaterial", {0.87f, 0.72f, 0.50f, 1}, "wood", WrapMode::Repeat};

// A stick that slides without falling until a tap drops or keeps it.
template <class Behaviour>
GameObject& BuildSlidingStick(World& world, const char* name, Vec3 scale) {
    // Creates a template, not a stick in play. The two games share this builder and differ in the
    // behaviour attached and in the scale.
    GameObject& stick = world.CreateTemplate(name);
    stick.transform().SetLocalScale(scale);
    stick.AddComponent<MeshRenderer>().material = kWood;
    stick.AddComponent<StickTexture>().materials = StickMaterials();
    // Without this the stick would start to fall as soon as it appeared instead of sliding at its
    // height.
    stick.AddComponent<RigidBody>().useGravity = false;
    stick.AddComponent<BoxCollider>();
    stick.AddComponent<Behaviour>();
    return stick;
}

// The stack stands on the table, turned 45 degrees so that sticks of both rows cross world x = +-6
// as they slide and turn back there. Its block is row 1, under the first stick.
GameObject& BuildStackBase(World& world) {
    GameObject& base = world.CreateTemplate("StackBase");
    // The block's centre is 0.5 above the base and half its height is 0.375, so its underside is
    // at kTableTop - 0.125 + 0.5 - 0.375, exactly on the table. Changing one of these numbers
    // alone makes the block float or sink.
    base.transform().SetPosition({0, classic_layout::kTableTop - 0.125f, 0});
    base.transform().SetRotation(Quat::Euler(0, 45, 0));
    GameObject& block = world.CreateObject("StackBlock", &base);
    block.transform().SetLocalPosition({0, 0.5f, 0});
    block.transform().SetLocalScale({4.5f, 0.75f, 4.5f});
    block.AddComponent<MeshRenderer>().material = kWood;
    // Its texture repeats by its size. Not on the sticks: checked every frame, thousands of kept
    // sticks would cost more than the whole stack.
    block.AddComponent<ResizeTexture>();
    return base;
}

// The infinite tower's slots read world coordinates: its stack lies at the origin, unturned, on the
// table. Its block is row 1, square and turned 45 degrees so that the sticks of both rows rest on
// it: a stick of the game that reaches the table ends it.
GameObject& BuildInfiniteBase(World& world) {
    GameObject& base = world.CreateTemplate("InfiniteBase");
    // The same sum as for the stack, with other numbers: -0.375 + 0.75 - 0.375 = 0, so this block
    // also stands exactly on the table.
    base.transform().SetPosition({0, classic_layout::kTableTop - 0.375f, 0});
    GameObject& block = world.CreateObject("InfiniteBlock", &base);
    block.transform().SetLocalPosition({0, 0.75f, 0});
    // The block is turned here and not the base, so the base's own axes stay those of the world.
    // Turning the base would turn whatever is placed under it too.
    block.transform().SetLocalRotation(Quat::Euler(0, 45, 0));
    block.transform().SetLocalScale({4.5f, 0.75f, 4.5f});
    block.AddComponent<MeshRenderer>().material = kWood;
    block.AddComponent<ResizeTexture>();
    // The stack's block has no collider, but this one needs it, because sticks come to rest on it.
    block.AddComponent<BoxCollider>();
    return base;
}

// A transparent control over the whole page, made first so that the page's other controls take
// their presses: a press anywhere else is a tap, the moment the finger comes down.
template <class Page>
Button& MakeTapArea(World& world, GameObject& page, Page& game) {
    Button& area = MakeRect(world, page, "TapArea").AddComponent<Button>();
    // A tap counts when the finger comes down; waiting for the release would drop a moving stick
    // later than the player meant.
    area.actsOnPress = true;
    return area.AddListener(game, [](Page& p) { p.Tap(); });
}

// Gives the hint's object to the page through `out`, so that the page itself can show and hide it.
void MakeTapHint(World& world, GameObject& page, Ref<GameObject>& out) {
    GameObject& hint =
        MakeLabel(world, page, "TapObject", "TAP TO DROP", {{0.5f, 0.5f}, {0, 200}, {400, 60}}, 36, kText).gameObject();
    out = hint;
}

// Returns the page without its HomePage and GameOverPopup. BuildStackingPages sets the first and
// BuildPages the second, after the popup has been made.
StackTowerGamePage& BuildStackPage(World& world, GameObject& canvas, HomePage& home, Component* ads) {
    GameObject& page = MakeRect(world, canvas, "StackTowerGamePage");
    page.SetActive(false);
    auto& game = page.AddComponent<StackTowerGamePage>();
    GamePages& filed = GamePages::Fill(world);
    filed.stack = game;
    filed.controls.stackTapArea = MakeTapArea(world, page, game);
    const float topBand = -kMargin - kControlHeight / 2;
    game.ScoreText = &MakeLabel(world, page, "ScoreText", "0", {{0.5f, 1}, {0, topBand}, {200, 96}}, kScore, kText);
    // Wired at the end of the function, once the leave question exists.
    Button& homeButton = MakeButton(world, page, "HomeButton", "HOME", {{0, 1}, {kMargin + 62, topBand}, {124, 80}},
                                    ButtonStyle::Secondary);
    game.HomeButton = homeButton.gameObject();
    MakeTapHint(world, page, game.TapObject);

    // The offer to go on after a miss. It has three ways out: RETRY, the refusal, and the ring
    // running out; the last two both call DisplayGameOverPopup.
    GameObject& retry = MakePanel(world, page, "RetryPopup", kDim);
    MakeCard(world, retry, "RetryPanel", UiPlace{{0.5f, 0.5f}, {}, {460, 470}});
    MakeLabel(world, retry, "RetryTitle", "CONTINUE?", {{0.5f, 0.5f}, {0, 170}, {380, 60}}, 40, kCardText);
    // The full ring lies beneath the coloured one, in the same place and size, so the track shows
    // through where the ring above has been taken away.
    MakePanel(world, retry, "RetryRingTrack", kCardControl, UiPlace{{0.5f, 0.5f}, {0, 50}, {130, 130}}, kRing);
    GameObject& ring =
        MakePanel(world, retry, "RetryRing", kPrimary, UiPlace{{0.5f, 0.5f}, {0, 50}, {130, 130}}, kRing);
    Image& ringImage = *ring.GetComponent<Image>();
    // Radial fill lets a part of the ring be drawn, as an arc; with the ordinary fill the
    // countdown could not be seen going round.
    ringImage.fill = Image::Fill::Radial;
    // Sits on the popup itself and not on the ring, so it is switched on and off together with the
    // offer.
    auto& loader = retry.AddComponent<CircleLoader>();
    loader.CircleLoaderImage = ringImage;
    // Let run out, the offer ends the game as a refusal would.
    loader.onDismiss.AddListener(game, [](StackTowerGamePage& g) { g.DisplayGameOverPopup(); });
    filed.controls.stackRetry = MakeButton(world, retry, "RetryButton", "RETRY  \u00b7  WATCH AD",
                                           {{0.5f, 0.5f}, {0, -90}, {400, kControlHeight}}, ButtonStyle::Primary)
                                    .AddListener(game, [](StackTowerGamePage& g) { g.Retry(); });
    MakeButton(world, retry, "RetryNoButton", "NO, THANKS", {{0.5f, 0.5f}, {0, -185}, {240, 72}}, ButtonStyle::OnCard)
        .AddListener(game, [](StackTowerGamePage& g) { g.DisplayGameOverPopup(); });
    retry.SetActive(false);
    game.RetryPopup = retry;
    // Leaving goes through HomePage here, whereas the infinite tower has a GoHome of its own.
    LeaveGameQuestion& leave = MakeLeaveQuestion(world, page, game);
    leave.onLeave.AddListener(home, [](HomePage& h) { h.GoHome(); });
    homeButton.AddListener(leave, [](LeaveGameQuestion& q) { q.Ask(); });

    game.StackBasePrefab = BuildStackBase(world);
    // As wide and deep as the block of the base, 4.5 by 4.5, so that the first stick can cover it
    // completely.
    game.StickPrefab = BuildSlidingStick<StackTowerStickBehaviour>(world, "StackStick", {4.5f, 0.75f, 4.5f});
    // Found by name, so the table has to be built before the pages.
    game.Ground = world.Find("Table");
    game.AdManager = ads;
    return game;
}

// Follows the stack page's layout but needs no link from outside afterwards: its popup, home and
// ads are set here.
InfiniteTowerGamePage& BuildInfinitePage(World& world, GameObject& canvas, HomePage& home, Component* ads) {
    GameObject& page = MakeRect(world, canvas, "InfiniteTowerGamePage");
    page.SetActive(false);
    auto& game = page.AddComponent<InfiniteTowerGamePage>();
    GamePages& filed = GamePages::Fill(world);
    filed.infinite = game;
    filed.controls.infiniteTapArea = MakeTapArea(world, page, game);
    const float topBand = -kMargin - kControlHeight / 2;
    game.ScoreText = &MakeLabel(world, page, "ScoreText", "0", {{0.5f, 1}, {0, topBand}, {200, 96}}, kScore, kText);
    Button& homeButton = MakeButton(world, page, "HomeButton", "HOME", {{0, 1}, {kMargin + 62, topBand}, {124, 80}},
                                    ButtonStyle::Secondary);
    MakeTapHint(world, page, game.TapObject);

    // This popup is a child of the page, so it is hidden whenever the page is. Its HOME button
    // leaves at once, as there is no game left to ask about.
    GameObject& over = MakePanel(world, page, "InfiniteGameOverPopup", kDim);
    MakeCard(world, over, "InfiniteGameOverPanel", UiPlace{{0.5f, 0.5f}, {}, {440, 420}});
    MakeLabel(world, over, "InfiniteGameOverTitle", "GAME OVER", {{0.5f, 0.5f}, {0, 140}, {380, 60}}, 44, kCardText);
    game.GameOverScoreText =
        &MakeLabel(world, over, "InfiniteGameOverScore", "0", {{0.5f, 0.5f}, {0, 55}, {300, 100}}, 88, kCardText);
    MakeLabel(world, over, "InfiniteScoreLabel", "SCORE", {{0.5f, 0.5f}, {0, -5}, {300, 30}}, kSmall, kCardMuted);
    filed.controls.infiniteRestart = MakeButton(world, over, "InfiniteRestartButton", "PLAY AGAIN",
                                                {{0.5f, 0.5f}, {0, -85}, {320, kControlHeight}}, ButtonStyle::Primary)
                                         .AddListener(game, [](InfiniteTowerGamePage& g) { g.Restart(); });
    MakeButton(world, over, "InfiniteHomeButton", "HOME", {{0.5f, 0.5f}, {0, -175}, {220, 72}}, ButtonStyle::OnCard)
        .AddListener(game, [](InfiniteTowerGamePage& g) { g.GoHome(); });
    over.SetActive(false);
    game.GameOverPopup = over;
    // The popup is filed next to the buttons, so code outside the page can reach it without
    // searching by name.
    filed.controls.infiniteGameOver = over;
    LeaveGameQuestion& leave = MakeLeaveQuestion(world, page, game);
    // Uses the game's own GoHome, the same as the popup's HOME button, so both ways out run the
    // same code.
    leave.onLeave.AddListener(game, [](InfiniteTowerGamePage& g) { g.GoHome(); });
    homeButton.AddListener(leave, [](LeaveGameQuestion& q) { q.Ask(); });

    game.StackBasePrefab = BuildInfiniteBase(world);
    // Longer than it is wide, 4.25 by 1.4, unlike the square stick of the stack; the height of
    // 0.75 is the same in both games.
    game.StickPrefab = BuildSlidingStick<InfiniteTowerStickBehaviour>(world, "InfiniteStick", {4.25f, 0.75f, 1.4f});
    game.HomePage = home.gameObject();
    game.AdManager = ads;
    return game;
}

}  // namespace

// Makes the stack page first, so the infinite page comes after it on the canvas. The returned
// pointers refer to components in the world, so the caller does not own them.
StackingPages BuildStackingPages(World& world, GameObject& canvas, HomePage& home, Component* ads) {
    StackingPages pages;
    pages.stack = &BuildStackPage(world, canvas, home, ads);
    pages.infinite = &BuildInfinitePage(world, canvas, home, ads);
    // Home needs the pages' objects and the stack page needs home's, so these links are made after
    // both pages exist. The infinite page received its link to home while it was being built.
    home.StackTowerGamePage = pages.stack->gameObject();
    home.InfiniteTowerGamePage = pages.infinite->gameObject();
    pages.stack->HomePage = home.gameObject();
    return pages;
}

}  // namespace st
