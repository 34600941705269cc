// Board games begun afresh: STACK pressed on a home page that has been running begins the game in a
// new scene with the game's own seed, and a restart with an interstitial due shows the
// advertisement first, over the game the player left, then the fresh scene with the pages'
// pacing carried over and not paced again.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "runtime/Runtime.h"
#include "scene/GamePages.h"
#include "stacking/StackTowerGamePage.h"
#include "support/TempDir.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

bool Shown(const GameObject* o) { return o && o->ActiveInHierarchy(); }

TEST(FreshStartsTest, ABoardGameBeginsInAFreshSceneAfterTheAdvertisementDueBeforeIt) {
    const TempDir dir("sticktower-fresh-starts");
    GameOptions options;
    options.headless = true;
    options.seed = 21;
    std::vector<RunSettings> began;
    SessionSystems systems;
    systems.freshStarts = true;
    systems.beganAfresh = [&](const RunSettings& s) { began.push_back(s); };
    GameSession session(options, dir.Path(), systems);
    for (int i = 0; i < 90; ++i) session.Frame();  // the home page's ads have loaded
    World* world = &session.runtime().world();
    world->CreateObject("LeftBehind");
    Button* stack = world->Find("Canvas/HomePage/StackButton")->GetComponent<Button>();
    stack->Click();
    EXPECT_TRUE(began.empty()) << "it begins with the next frame";
    session.Frame();
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].seed, GameSession::GameSeed(21, 1));
    EXPECT_EQ(began[0].start, "stack");
    world = &session.runtime().world();
    EXPECT_EQ(world->Find("LeftBehind"), nullptr) << "a new scene";
    session.Frame();
    const GamePages* pages = GamePages::Of(*world);
    ASSERT_NE(pages, nullptr);
    StackTowerGamePage* page = pages->stack.Get();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Shown(&page->gameObject()));
    EXPECT_FALSE(page->IsGameOver());
    EXPECT_EQ(page->_gameCount, 1);
    EXPECT_EQ(page->_pubCount, 1) << "paced once, by the page that handed the start over";

    // An interstitial is due at the next game: it plays over this one, and the scene waits for it.
    for (int i = 0; i < 90; ++i) session.Frame();
    world->CreateObject("LeftBehind");
    page->Restart();
    const int drawn = page->_pubCount;
    EXPECT_GE(drawn, 2) << "the count was drawn again as the interstitial was asked for";
    bool adSeen = false;
    for (int i = 0; i < 60 * 20 && began.size() == 1; ++i) {
        session.Frame();
        if (began.size() == 1) {
            adSeen = adSeen || Shown(GamePages::Of(session.runtime().world())->adCard.Get());
            EXPECT_NE(session.runtime().world().Find("LeftBehind"), nullptr)
                << "no fresh scene under the advertisement";
        }
    }
    ASSERT_EQ(began.size(), 2u);
    EXPECT_TRUE(adSeen);
    EXPECT_EQ(began[1].seed, GameSession::GameSeed(21, 2));
    session.Frame();
    world = &session.runtime().world();
    EXPECT_EQ(world->Find("LeftBehind"), nullptr);
    page = GamePages::Of(*world)->stack.Get();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsGameOver());
    EXPECT_EQ(page->_gameCount, 2);
    EXPECT_EQ(page->_pubCount, drawn) << "carried over, and this game's pacing was done already";
}

}  // namespace
}  // namespace st::test
