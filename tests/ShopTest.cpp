// The shop: prices by place, gems spent through the wallet, the advertised unlock, rate-us once,
// the chosen entry, and taps that are not an entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "TestHelpers.h"
#include "WorldFixture.h"
#include "core/AdService.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "menus/HomePage.h"
#include "shop/ShopItem.h"
#include "shop/ShopPage.h"
#include "shop/TextureManager.h"
#include "support/AnalyticsRecorder.h"
#include "ui/RectTransform.h"
#include "ui/Shake.h"
#include "ui/Toast.h"

namespace st::test {
namespace {

// Runs the shop page against a real wallet, with advertisements, analytics and the opening of
// links replaced by doubles the tests control. The ad double only keeps the two callbacks, so a
// test decides when an ad completes or fails, and a later request replaces the earlier pair. Tests
// call the shop's methods directly, then compare the stored gems, the labels, the look of the
// entries and the recorded events. Textures, analytics services and LLEvent are shared static
// state, so the fixture sets them up before the page is shown and clears them afterwards.
class ScriptedAds : public ComponentT<ScriptedAds>, public AdService {
public:
    std::function<void()> complete, error;
    void showAd() override {}
    void showRewardAd(std::function<void()> onComplete, std::function<void()> onError) override {
        complete = std::move(onComplete);
        error = std::move(onError);
    }
};

// The wallet (the home page) and a shop of five entries, wired as in the scene.
class ShopTest : public WorldTest {
protected:
    void SetUp() override {
        LLEvent::Reset();
        TextureManager::Clear();
        LogsManager::SetServices(&recorder, &recorder);
        // Stored before the home page is created, so the wallet starts from this balance.
        runtime.prefs().SetInt("GemsAmount", gems);
        home = &world().CreateObject("HomePage").AddComponent<HomePage>();
        ads = &world().CreateObject("Ads").AddComponent<ScriptedAds>();
        GameObject& page = world().CreateObject("ShopPage");
        shop = &page.AddComponent<ShopPage>();
        shop->GemValueText = &world().CreateObject("Gems", &page).AddComponent<Text>();
        shop->RateUsButton = &world().CreateObject("RateUs", &page).AddComponent<Button>();
        shop->AdManager = ads;
        for (int i = 0; i < 5; ++i) {
            GameObject& o = world().CreateObject("ShopItem" + std::to_string(i), &page);
            auto& item = o.AddComponent<ShopItem>();
            item.TextureId = "Texture" + std::to_string(i);
            // Makes a child of the entry with a given visibility. The four calls below build the
            // locked look: question mark and price shown, picture and outline hidden.
            const auto part = [&](const char* name, bool shown) {
                GameObject& p = world().CreateObject(name, &o);
                p.SetActive(shown);
                return Ref<GameObject>(p);
            };
            item.QuestionMarkImage = part("Question", true);
            item.TextureImage = part("Picture", false);
            item.PriceContainer = part("Price", true);
            item.SelectedOutline = part("Outline", false);
            o.AddComponent<RectTransform>();
            o.AddComponent<Shake>();
            // The order of this list is the place that TapItem takes and that prices go by, so
            // entry i holds "Texture" plus i.
            shop->ShopItems.emplace_back(item);
        }
        GameObject& notice = world().CreateObject("Notice", &page);
        shop->Notice = notice.AddComponent<Toast>();
        shop->Notice->Line = world().CreateObject("NoticeText", &notice).AddComponent<Text>();
        notice.SetActive(false);
        // The address is recorded before the result is returned, so an opening that fails is
        // counted too.
        runtime.SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return storeOpens;
        });
        page.SetActive(false);  // as in the scene: the home page starts first, the shop when shown
        world().Begin();
        Step();
        TextureManager::Unlock("Texture4");  // bought earlier, so shown open at the shop's start
        TextureManager::SetCurrentStickTexture("Texture4");
        // Drops the events of the setup so far; the first one a test sees comes from showing the
        // page.
        recorder.Clear();
        page.SetActive(true);
        Step();
    }
    // The services point at the recorder, a member of this fixture, so they must be unset before
    // it is destroyed.
    void TearDown() override {
        TextureManager::Clear();
        LogsManager::SetServices(nullptr, nullptr);
        LLEvent::Reset();
    }
    // The index is not checked: only 0 to 4 are valid here.
    ShopItem& Item(int i) { return *shop->ShopItems[static_cast<std::size_t>(i)]; }
    int Stored() { return runtime.prefs().GetInt("GemsAmount", -1); }
    std::vector<std::string> Events() const { return recorder.PrimaryEvents(); }

    // Read once, in SetUp. Changing it in a test body does nothing, which is why tests move the
    // balance through the wallet's event.
    int gems = 0;
    AnalyticsRecorder recorder;
    HomePage* home = nullptr;
    ShopPage* shop = nullptr;
    ScriptedAds* ads = nullptr;
    std::vector<std::string> opened;
    bool storeOpens = true;
};

TEST_F(ShopTest, StartsWithTheStoredChoiceAndAFreeFirstEntry) {
    EXPECT_TRUE(Item(4).IsUnlocked());
    EXPECT_TRUE(Item(4).IsSelected());
    EXPECT_TRUE(Item(4).SelectedOutline->ActiveSelf());
    EXPECT_EQ(shop->_current.Get(), &Item(4));
    EXPECT_FALSE(Item(0).IsUnlocked()) << "the first entry's texture was never unlocked here";

    shop->TapItem(0);
    EXPECT_TRUE(Item(0).IsSelected()) << "the first entry is chosen all the same";
    EXPECT_FALSE(Item(0).TextureImage->ActiveSelf()) << "and keeps its locked look";
    EXPECT_FALSE(Item(4).SelectedOutline->ActiveSelf());
    EXPECT_EQ(runtime.prefs().GetString("CurrentStickTexture"), "Texture0");
    shop->TapItem(0);  // again: chosen again, and said again
    // The page gives the first event, then each of the two taps gives the same three.
    EXPECT_EQ(Events(), (std::vector<std::string>{"ShopPage", "TapShopItem", "SetCurrentTexture", "SelectTexture",
                                                  "TapShopItem", "SetCurrentTexture", "SelectTexture"}));

    const std::vector<std::string> before = Events();
    // One below the first place, one past the last (there are five entries, 0 to 4), and one far
    // beyond.
    for (int outside : {-1, 5, 1000}) shop->TapItem(outside);
    EXPECT_EQ(Events(), before) << "a place outside the list is no entry";
}

// The cases share one shop and run in order. Each price is tried one gem short and then exact: 49
// and 50 for entry 2, 199 and 200 for entry 3.
TEST_F(ShopTest, GemPricesGoByPlaceAndAreSpentThroughTheWallet) {
    struct Case {
        int balance, index;
        bool unlocks;
    } cases[] = {{49, 2, false}, {50, 2, true}, {199, 3, false}, {200, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " on " + std::to_string(c.index));
        // The event adds to the balance, so it carries the difference to the wanted one: +49, then
        // +1, then +199 after the purchase has left 0, then +1.
        const EventArg set{std::int32_t{c.balance - home->GemsAmount()}};
        LLEvent::Emit("Game.IncreaseGems", std::span(&set, 1));
        ASSERT_EQ(shop->GemValueText->text, std::to_string(c.balance)) << "the label follows the wallet";
        recorder.Clear();
        shop->TapItem(c.index);
        ShopItem& item = Item(c.index);
        EXPECT_EQ(item.IsUnlocked(), c.unlocks);
        if (!c.unlocks) {
            EXPECT_EQ(Events(), std::vector<std::string>{"TapShopItem"});
            EXPECT_EQ(Stored(), c.balance);
            EXPECT_FALSE(item.IsSelected());
            continue;
        }
        // Both buying cases hold exactly the price, so 0 is left: 50 - 50 and 200 - 200.
        const int left = c.balance - ShopPage::PriceAt(c.index);
        EXPECT_EQ(Stored(), left);
        EXPECT_EQ(shop->GemValueText->text, std::to_string(left));
        EXPECT_TRUE(item.TextureImage->ActiveSelf());
        EXPECT_FALSE(item.PriceContainer->ActiveSelf());
        EXPECT_TRUE(item.IsSelected());
        EXPECT_TRUE(TextureManager::IsUnlocked(item.TextureId));
        EXPECT_EQ(runtime.prefs().GetString("CurrentStickTexture"), item.TextureId);
        const auto e = Events();
        // The tap comes first, the unlock second and the choice last; where the spending falls in
        // between is left open.
        EXPECT_EQ(e.front(), "TapShopItem");
        EXPECT_EQ(e[1], "UnlockTexture");
        EXPECT_NE(std::find(e.begin(), e.end(), "SpendGems"), e.end());
        EXPECT_EQ(e.back(), "SetCurrentTexture");
    }
    // The list keeps the order of unlocking: Texture4 came from SetUp, then entries 2 and 3 were
    // bought.
    EXPECT_EQ(runtime.prefs().GetString("StickTexturesUnlocked"),
              R"(["DefaultStickMaterial","Texture4","Texture2","Texture3"])");
}

TEST_F(ShopTest, AnEntryOutOfReachShakesAndSaysHowManyGemsAreMissing) {
    // The number said is price less balance: 50 - 49 = 1, in the singular, then 200 - 0 = 200 and
    // 200 - 120 = 80.
    struct Case {
        int balance, index;
        const char* said;
    } cases[] = {{49, 2, "You need 1 more gem"}, {0, 3, "You need 200 more gems"}, {120, 3, "You need 80 more gems"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // The second case goes from 49 down to 0, so the amount sent is -49: the event can lower
        // the balance as well.
        const EventArg set{std::int32_t{c.balance - home->GemsAmount()}};
        LLEvent::Emit("Game.IncreaseGems", std::span(&set, 1));
        recorder.Clear();
        shop->TapItem(c.index);
        EXPECT_EQ(Events(), std::vector<std::string>{"TapShopItem"}) << "nothing else happens";
        EXPECT_TRUE(shop->Notice->Showing());
        EXPECT_EQ(shop->Notice->Line->text, c.said);
        GameObject& entry = Item(c.index).gameObject();
        ASSERT_TRUE(entry.GetComponent<Shake>()->Playing());
        // A few frames in, so the entry is caught away from its place while the shake is still
        // running.
        Step(6);
        EXPECT_NE(entry.GetComponent<RectTransform>()->anchoredPosition.x, 0) << "it shakes";
        // The cast may round the frame count down; the six frames already run make up for it, so
        // the shake is over here.
        Step(static_cast<int>(Shake::kSeconds * 60));
        EXPECT_EQ(entry.GetComponent<RectTransform>()->anchoredPosition.x, 0) << "and is back in its place";
    }
    Step(static_cast<int>(Toast::kSeconds * 60));
    EXPECT_FALSE(shop->Notice->gameObject().ActiveSelf()) << "the notice goes by itself";

    // Within reach, or already bought: no notice.
    shop->TapItem(2);
    // The balance is still 120 from the last case, which covers the 50 for entry 2, and entry 4
    // was unlocked in SetUp.
    shop->TapItem(4);
    EXPECT_FALSE(shop->Notice->gameObject().ActiveSelf());
}

TEST_F(ShopTest, AStorePageThatCannotOpenIsSaidOnScreenAndRatingStillPays) {
    shop->RateUs();
    EXPECT_FALSE(shop->Notice->gameObject().ActiveSelf()) << "the page opened";
    storeOpens = false;
    // The key marks the reward as paid. With it gone the second call pays again, giving 100 + 100
    // = 200.
    runtime.prefs().DeleteKey("RateUsDone");  // a second first rating
    shop->RateUs();
    EXPECT_TRUE(shop->Notice->Showing());
    EXPECT_EQ(shop->Notice->Line->text, ShopPage::kNoStoreText);
    EXPECT_EQ(Stored(), 200) << "paid as when it opens";
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ShopTest, TheAdvertisedEntryAndFreeGemsPayOnlyForACompletedAd) {
    shop->TapItem(1);
    // Calling an empty std::function throws, so the test stops here if the tap asked for no
    // advertisement.
    ASSERT_TRUE(ads->error);
    ads->error();
    EXPECT_FALSE(Item(1).IsUnlocked());
    shop->TapItem(1);
    // This tap comes between the request and its completion, so the reward has to go to the entry
    // that asked and not to the last one tapped.
    shop->TapItem(2);  // the player moves on before the advertisement ends; 0 gems: nothing
    ads->complete();
    EXPECT_TRUE(Item(1).IsUnlocked()) << "the entry the ad was for";
    EXPECT_TRUE(Item(1).IsSelected());
    // The advertised entry costs no gems, so the balance stays at 0.
    EXPECT_EQ(Stored(), 0);

    shop->RewardedAd();
    // A failed advertisement pays nothing, so the 25 below come from the completed one alone.
    ads->error();
    EXPECT_EQ(Stored(), 0);
    shop->RewardedAd();
    ads->complete();
    EXPECT_EQ(Stored(), 25);
    EXPECT_EQ(shop->GemValueText->text, "25");
}

// The method is called directly, not through the button, so the second call still runs. It opens
// the page again but must not pay: 100 gems, not 200.
TEST_F(ShopTest, RatingPaysOnceAndOpensTheStorePageEachTime) {
    shop->RateUs();
    shop->RateUs();
    EXPECT_EQ(opened, std::vector<std::string>(2, "market://details?id=" + runtime.ApplicationId()));
    EXPECT_EQ(Stored(), 100);
    EXPECT_EQ(runtime.prefs().GetInt("RateUsDone", 0), 1);
    EXPECT_FALSE(shop->RateUsButton->interactable);
}

}  // namespace
}  // namespace st::test
