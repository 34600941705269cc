// The scene files each of its pages, and the controls the built-in players press, by type: every
// handle is there and is the object the scene names at its place, so that a player or watcher
// that reaches a page through it reaches the one a person sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "classic/GamePage.h"
#include "menus/GameOverPopup.h"
#include "menus/HomePage.h"
#include "runtime/Runtime.h"
#include "scene/GamePages.h"
#include "scene/MainScene.h"
#include "shop/ShopPage.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/StackTowerGamePage.h"
#include "support/TempDir.h"
#include "ui/UiElements.h"
#include "ui/UiRoots.h"

namespace st::test {
namespace {

const GameObject* ObjectOf(const Component* c) { return c ? &c->gameObject() : nullptr; }

TEST(GamePagesTest, TheSceneFilesEveryPageAndControlItPlaysThroughWhereItNamesThem) {
    const TempDir dir("sticktower-game-pages");
    GameOptions options;
    options.headless = true;
    GameSession session(options, dir.Path());
    session.Frame();
    Runtime& runtime = session.runtime();
    const World& world = runtime.world();
    const GamePages* pages = GamePages::Of(world);
    ASSERT_NE(pages, nullptr);
    const GamePages::Controls& c = pages->controls;
    struct Filed {
        const GameObject* object;
        const char* path;
    };
    const Filed filed[] = {
        {ObjectOf(pages->home.Get()), "Canvas/HomePage"},
        {ObjectOf(pages->classic.Get()), "Canvas/GamePage"},
        {ObjectOf(pages->stack.Get()), "Canvas/StackTowerGamePage"},
        {ObjectOf(pages->infinite.Get()), "Canvas/InfiniteTowerGamePage"},
        {ObjectOf(pages->gameOver.Get()), "Canvas/GameOverPopup"},
        {ObjectOf(pages->shop.Get()), "Canvas/ShopPage"},
        {pages->adCard.Get(), "Canvas/AdCard"},
        {pages->promo.Get(), "Canvas/AdPopup/AdPopupContainer"},
        {ObjectOf(c.gameOverRestart.Get()), "Canvas/GameOverPopup/GameOverRestartButton"},
        {ObjectOf(c.gameOverBonus.Get()), "Canvas/GameOverPopup/GameOverBonusButton"},
        {ObjectOf(c.classicFinalRestart.Get()), "Canvas/GamePage/FinalPopup/FinalRestartButton"},
        {ObjectOf(c.stackTapArea.Get()), "Canvas/StackTowerGamePage/TapArea"},
        {ObjectOf(c.stackRetry.Get()), "Canvas/StackTowerGamePage/RetryPopup/RetryButton"},
        {ObjectOf(c.infiniteTapArea.Get()), "Canvas/InfiniteTowerGamePage/TapArea"},
        {ObjectOf(c.infiniteRestart.Get()), "Canvas/InfiniteTowerGamePage/InfiniteGameOverPopup/InfiniteRestartButton"},
        {c.infiniteGameOver.Get(), "Canvas/InfiniteTowerGamePage/InfiniteGameOverPopup"},
        {ObjectOf(c.shopFreeGems.Get()), "Canvas/ShopPage/FreeGemsButton"},
        {UiRoots::Front(world), "Canvas"},
    };
    for (const Filed& f : filed) {
        SCOPED_TRACE(f.path);
        const GameObject* named = world.Find(f.path);
        ASSERT_NE(named, nullptr) << "the scene has it";
        EXPECT_EQ(f.object, named);
    }
    // The game pages as the interface, each once.
    const auto games = pages->Games();
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0], static_cast<IGamePage*>(pages->classic.Get()));
    EXPECT_EQ(games[1], static_cast<IGamePage*>(pages->stack.Get()));
    EXPECT_EQ(games[2], static_cast<IGamePage*>(pages->infinite.Get()));

    // A scene loaded afresh files its own pages; the last scene's handles read as none.
    const Ref<StackTowerGamePage> before = pages->stack;
    runtime.LoadScene(kMainScene);
    session.Frame();
    session.Frame();
    EXPECT_FALSE(before);
    const GamePages* again = GamePages::Of(runtime.world());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ObjectOf(again->stack.Get()), runtime.world().Find("Canvas/StackTowerGamePage"));
}

}  // namespace
}  // namespace st::test
