/*
 * Plays the home page's wallet, the game page and the game-over popup against an ad service that
 * the test answers by hand. SetUp builds and wires the objects, stores any initial balance, starts
 * the world and then listens for wallet announcements. From there the tests call the page or
 * popup, or emit events, and read the outcome from preferences, texts, captured log lines and
 * recorded analytics. Ad results arrive when a test calls the stored callbacks, so a bonus must be
 * requested before it can be completed or failed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "TestHelpers.h"
#include "WorldFixture.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/AdService.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "menus/GameOverPopup.h"
#include "menus/HomePage.h"
#include "runtime/PreferenceStore.h"
#include "support/AnalyticsRecorder.h"

namespace st::test {
namespace {

// An ad service whose outcome the test decides.
class ScriptedAds : public ComponentT<ScriptedAds>, public AdService {
public:
    int interstitials = 0;
    // Empty until a rewarded ad is asked for, then replaced by each new request. Calling one while
    // it is empty throws std::bad_function_call.
    std::function<void()> complete, error;
    void showAd() override { ++interstitials; }
    void showRewardAd(std::function<void()> onComplete, std::function<void()> onError) override {
        complete = std::move(onComplete);
        error = std::move(onError);
    }
};

// Home page (the wallet), game page and popup wired as in the scene, without towers.
class MenusTest : public WorldTest {
protected:
    void SetUp() override {
        LLEvent::Reset();
        // One recorder takes both service roles. It belongs to the fixture, so TearDown must take
        // it out again before it is destroyed.
        LogsManager::SetServices(&recorder, &recorder);
        auto& canvas = world().CreateObject("Canvas");
        home = &world().CreateObject("HomePage", &canvas).AddComponent<HomePage>();
        home->GemValueText = &world().CreateObject("Gems", &canvas).AddComponent<Text>();
        auto& popupObject = world().CreateObject("GameOverPopup", &canvas);
        popup = &popupObject.AddComponent<GameOverPopup>();
        popup->GameOverScoreText = &world().CreateObject("Score", &popupObject).AddComponent<Text>();
        popup->GameOverRewardText = &world().CreateObject("Reward", &popupObject).AddComponent<Text>();
        auto& bonus = world().CreateObject("Bonus", &popupObject);
        popup->GameOverBonusButton = bonus;
        popup->GameOverRewardButton = &bonus.AddComponent<Button>();
        ads = &world().CreateObject("Ads").AddComponent<ScriptedAds>();
        popup->AdManager = ads;
        page = &world().CreateObject("GamePage", &canvas).AddComponent<GamePage>();
        page->GameOverPopup = popup;
        page->AdManager = ads;
        // Hidden before the world begins, so the popup does not take part in the first frame.
        popupObject.SetActive(false);
        // Must come before Begin, because the home page reads the stored balance when it starts.
        if (storedGems) runtime.prefs().SetInt("GemsAmount", *storedGems);
        world().Begin();
        Step();
        // Registered after the first step, so `announced` holds what the test itself causes and
        // nothing from the start.
        LLEvent::On("Game.UpdateGems", [this](int total) { announced.push_back(total); });
    }
    void TearDown() override {
        LogsManager::SetServices(nullptr, nullptr);
        LLEvent::Reset();
    }
    // The default of -1 tells a balance that was never stored from one of 0.
    int Gems() { return runtime.prefs().GetInt("GemsAmount", -1); }
    /// The interstitial count the page logged last ("Count: N").
    int LoggedCount() const {
        // Searches from the newest line back, since each game logs another count. The prefix has
        // seven characters, so "Count: -1" is read as -1.
        for (auto it = debug.Lines().rbegin(); it != debug.Lines().rend(); ++it)
            if (it->starts_with("Count: ")) return std::stoi(it->substr(7));
        ADD_FAILURE() << "no count was logged";
        return -100;
    }

    // Has to be set before SetUp runs, which a derived fixture does in its constructor.
    std::optional<int> storedGems;  // written before the scene starts
    DebugCapture debug;
    AnalyticsRecorder recorder;
    HomePage* home = nullptr;
    GameOverPopup* popup = nullptr;
    GamePage* page = nullptr;
    ScriptedAds* ads = nullptr;
    std::vector<int> announced;
};

// The reward is the score divided by five, rounded down, and a bonus adds twice that again. Over
// the four cases the balance goes 0, 0, then 1, 3, then 7, 15, then 18, 24.
TEST_F(MenusTest, PopupCreditsScoreOverFiveAndTriplesOnABonus) {
    struct Case {
        int score, base;
    } cases[] = {{3, 0}, {7, 1}, {20, 4}, {15, 3}};
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        popup->SetScore(c.score);
        popup->Display();
        expected += c.base;
        EXPECT_EQ(popup->GameOverRewardText->text, std::to_string(c.base));
        EXPECT_EQ(Gems(), expected) << "credited at display, stored before announced";
        // Even the first case, which credits 0, must announce the balance, or there would be no
        // last element to read.
        EXPECT_EQ(announced.back(), expected);
        popup->GetBonusReward();
        ASSERT_TRUE(ads->complete);
        ads->complete();
        // The base was already paid at display, so the bonus brings just the other two thirds: for
        // a score of 20, 4 first and then 8, while the text shows 12.
        expected += 2 * c.base;
        EXPECT_EQ(popup->GameOverRewardText->text, std::to_string(3 * c.base));
        EXPECT_EQ(Gems(), expected);
        EXPECT_TRUE(popup->HasWatchedAds());
        EXPECT_FALSE(popup->GameOverBonusButton->ActiveSelf());
        EXPECT_FALSE(popup->GameOverRewardButton->Enabled());
    }
}

TEST_F(MenusTest, FailedBonusKeepsTheOfferAndCreditsNothingMore) {
    popup->SetScore(20);
    popup->Display();
    popup->GetBonusReward();
    // Answers the request with a failure. The 4 gems from the display stay, and the button remains
    // usable for another try.
    ads->error();
    EXPECT_EQ(popup->GameOverRewardText->text, "4");
    EXPECT_EQ(Gems(), 4);
    EXPECT_FALSE(popup->HasWatchedAds());
    EXPECT_TRUE(popup->GameOverBonusButton->ActiveSelf());
    EXPECT_TRUE(popup->GameOverRewardButton->Enabled());
}

class MenusWithStoredGemsTest : public MenusTest {
protected:
    // The constructor runs before SetUp, so the balance is there when the scene is built.
    MenusWithStoredGemsTest() { storedGems = 120; }
};

TEST_F(MenusWithStoredGemsTest, WalletSpendsAndStoresBeforeAnnouncing) {
    EXPECT_EQ(home->GemValueText->text, "120") << "the stored balance is read at start";
    const EventArg fifty{std::int32_t{50}};
    LLEvent::Emit("Game.SpendGems", std::span(&fifty, 1));
    EXPECT_EQ(home->GemValueText->text, "70");
    EXPECT_EQ(Gems(), 70);
    // 120 - 50 = 70, announced exactly once.
    EXPECT_EQ(announced, std::vector<int>{70});
}

TEST_F(MenusTest, InterstitialsArePacedAndSkippedAfterAWatchedBonus) {
    // Games 1 and 2 count the first interstitial down from 2; then it is redrawn in {2, 3, 4}.
    page->NewGame("solo");
    // The count is logged after this game has been taken off: 2 becomes 1 and nothing is due yet.
    EXPECT_EQ(LoggedCount(), 1);
    EXPECT_EQ(ads->interstitials, 0);
    page->NewGame("solo");
    EXPECT_EQ(LoggedCount(), 0);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_EQ(runtime.prefs().GetInt("TotalGameCount"), 2);
    page->NewGame("solo");
    // A count of 0 is redrawn first and then reduced by this game, so 2, 3 or 4 is logged as 1, 2
    // or 3.
    EXPECT_GE(LoggedCount(), 1) << "redrawn in {2, 3, 4}, then counted down";
    EXPECT_LE(LoggedCount(), 3);

    // Count down to the next due interstitial with a bonus just watched: none is shown.
    while (LoggedCount() > 1) page->NewGame("solo");
    const int shown = ads->interstitials;
    EXPECT_EQ(shown, 1);
    popup->SetScore(10);
    popup->Display();
    popup->GetBonusReward();
    // Completing the ad sets the flag that makes the next due interstitial be skipped.
    ads->complete();
    page->NewGame("solo");
    EXPECT_EQ(ads->interstitials, shown);
    EXPECT_EQ(LoggedCount(), 0);
    page->NewGame("solo");
    EXPECT_EQ(LoggedCount(), -1) << "the count goes on falling while the bonus flag holds";
    EXPECT_EQ(ads->interstitials, shown);
    popup->Display();  // the next display clears the flag
    // With the flag cleared, the count of -1 is redrawn and reduced in the same game. It ends at 1
    // or more, so no interstitial is due.
    page->NewGame("solo");
    EXPECT_GE(LoggedCount(), 1);
    EXPECT_LE(LoggedCount(), 3);
    EXPECT_EQ(ads->interstitials, shown);
}

TEST_F(MenusTest, RepeatedStickNoticeScoresOnce) {
    // A tower of one taken stick: the first notice scores, a repeat is ignored.
    auto& tower = world().CreateObject("ClassicTower");
    auto& child = world().CreateObject("Tower", &tower);
    auto& list = child.AddComponent<Tower>();
    auto& stickObject = world().CreateObject("Stick", &child);
    auto& stick = stickObject.AddComponent<StickBehaviour>();
    // The page finds the stick through this list, so the entry must refer to the same object whose
    // behaviour is sent with the event.
    list.Sticks.emplace_back(stickObject);
    page->Tower = tower;
    page->mode = "solo";
    // Marks the stick as taken by the player before the notices are sent.
    stick.Touched = true;
    const EventArg arg{static_cast<Object*>(&stick)};
    LLEvent::Emit("Game.StickDestroy", std::span(&arg, 1));
    LLEvent::Emit("Game.StickDestroy", std::span(&arg, 1));
    EXPECT_EQ(page->Score(), 1);
    EXPECT_FALSE(list.Sticks[0]) << "the taken stick's entry is emptied";
    // Rows 0 to 15 count as the starting tower even though this one has a single stick, so the
    // next stick goes to row 16.
    EXPECT_EQ(page->TopRow, 16) << "the stick put back opens row 16";
    int logged = 0;
    for (auto& e : recorder.PrimaryEvents()) logged += e == "StickDestroyed";
    EXPECT_EQ(logged, 2) << "each notice is logged, only the first one scores";
}

}  // namespace
}  // namespace st::test
