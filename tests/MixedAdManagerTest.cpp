// Network B's full-screen units with network A's banner, asked for at B's second load outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdFixture.h"
#include "ads/MixedAdManager.h"

namespace st::test {
namespace {

class MixedAdManagerTest : public AdTest {
protected:
    // The base fixture is set up first, because the manager is created in the world and with the
    // networks it provides.
    void SetUp() override {
        AdTest::SetUp();
        manager = &AddManager<MixedAdManager>();
    }
    MixedAdManager& ads() { return *manager; }
    static std::string BannerLoadLine() { return std::string("Banner load with id ") + ad_ids::kAAndroidBanner; }

    // A pointer, since the table test replaces the manager in each case. ads() always gives the
    // current one.
    MixedAdManager* manager = nullptr;
};

TEST_F(MixedAdManagerTest, StartsLikeNetworkBWithoutABannerAndLeavesNetworkAAlone) {
    // Creation and start are checked apart: network B is initialised by the time Begin returns,
    // while network A must still be untouched after the first step.
    world().Begin();
    EXPECT_EQ(networkA.InitializeCalls(), 0) << "not at creation";
    EXPECT_EQ(networkB.InitializeCalls(), 1);
    Step();
    // The initialisation report comes from the worker whenever it is due; the start sequence
    // is what this manager does on its own.
    auto events = Events();
    // Both traces of the initialisation report, the event and the log line, are taken out, so the
    // comparison does not depend on when the worker delivers it.
    std::erase(events, std::string("AdsInitializationComplete"));
    auto startLines = lines;
    std::erase(startLines, std::string("TRELKA_DEBUG: Quillo Ads initialization complete."));
    EXPECT_EQ(events, std::vector<std::string>{"LoadAd type=interstitial"});
    EXPECT_EQ(startLines,
              (std::vector<std::string>{"Loading Ad: Android_Interstitial", "Loading Rewarded Ad: Android_Rewarded"}));
    EXPECT_EQ(networkA.InitializeCalls(), 0) << "nor at the start";
    EXPECT_EQ(ads()._bannerAdUnitId, ad_ids::kAAndroidBanner);
    EXPECT_EQ(ads()._iOsAdBannerUnitId, ad_ids::kAIosBanner);
    EXPECT_EQ(ads()._adLoaded, 0);
    // No load has ended yet, so the counter is 0 and there is no banner view.
    EXPECT_FALSE(ads()._bannerView);
}

// The banner comes right after the second outcome, whichever unit and outcome that is.
TEST_F(MixedAdManagerTest, TheBannerIsAskedForAtTheSecondLoadOutcome) {
    // The delay in a verdict decides the order of arrival: the unit given 0.03 reports after the
    // one without a delay. That lets the table put either unit second, and a failure counts as an
    // outcome just like a success.
    struct Case {
        const char* name;
        AdVerdict interstitial, rewarded;
        std::string first, second;  // the outcome lines in the order they arrive
    };
    const std::vector<Case> cases = {
        {"interstitial loads, then the rewarded unit fails", AdVerdict::Succeed(), AdVerdict::Fail("No fill", 0.03),
         "TRELKA_DEBUG: AD loaded Android_Interstitial",
         "TRELKA_DEBUG: Error loading Ad Unit: Android_Rewarded - NoFill - No fill"},
        {"the rewarded unit fails, then the interstitial loads", AdVerdict::Succeed(0.03), AdVerdict::Fail("No fill"),
         "TRELKA_DEBUG: Error loading Ad Unit: Android_Rewarded - NoFill - No fill",
         "TRELKA_DEBUG: AD loaded Android_Interstitial"},
        {"both fail", AdVerdict::Fail("Nothing to show"), AdVerdict::Fail("No fill", 0.03),
         "TRELKA_DEBUG: Error loading Ad Unit: Android_Interstitial - NoFill - Nothing to show",
         "TRELKA_DEBUG: Error loading Ad Unit: Android_Rewarded - NoFill - No fill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's world and manager. `manager` must not be used again until it
        // is assigned below.
        runtime.ResetWorld();
        lines.clear();
        *bOutcomes = {};
        // The verdicts are queued before the manager exists, so its first load requests already
        // find them.
        bOutcomes->loads["Android_Interstitial"].push_back(c.interstitial);
        bOutcomes->loads["Android_Rewarded"].push_back(c.rewarded);
        // Network A counts its initialisations across all cases, so each case compares with the
        // count before it.
        const int initsBefore = networkA.InitializeCalls();
        manager = &AddManager<MixedAdManager>();
        Step();
        Settle();
        const int first = LineIndex(c.first), second = LineIndex(c.second), banner = LineIndex(BannerLoadLine());
        // The first line must have been found before the positions of the next two are worked out
        // from it.
        ASSERT_GE(first, 0);
        EXPECT_EQ(second, first + 1);
        // Adjacent positions show that nothing else was logged between the second outcome and the
        // banner request.
        EXPECT_EQ(banner, second + 1) << "right after the second outcome";
        EXPECT_EQ(networkA.InitializeCalls(), initsBefore + 1);
        EXPECT_EQ(ads()._adLoaded, 2);
        ASSERT_TRUE(ads()._bannerView);
        EXPECT_EQ(ads()._bannerView->AdUnitId(), ad_ids::kAAndroidBanner);
        EXPECT_EQ(ads()._bannerView->Position(), AdPosition::Bottom);
        EXPECT_EQ(ads()._bannerView->Size().width, 320);
        EXPECT_TRUE(networkA.IsOnScreen(*ads()._bannerView));
        EXPECT_EQ(CountLines("Banner HandleAdLoaded event received"), 1);
        // The banner's load goes to the debug log and is not recorded as an analytics event.
        EXPECT_EQ(CountEvents("LoadAd type=banner"), 0);
    }
}

TEST_F(MixedAdManagerTest, LaterLoadOutcomesAskForNoSecondBanner) {
    Step();
    Settle();
    // Both first loads have ended and the banner has been asked for, which is the starting point
    // for the outcomes that follow.
    ASSERT_EQ(networkA.InitializeCalls(), 1);
    for (int i = 0; i < 3; ++i) {
        ads().showAd();
        PlayOut();  // each completed show loads its unit again
    }
    ads().showRewardAd(nullptr, nullptr);
    PlayOut();
    // One load at the start and one after each of the three shows make four. The load counter
    // still stays at 2, so the condition for a banner is not met again.
    EXPECT_EQ(CountLines("TRELKA_DEBUG: AD loaded Android_Interstitial"), 4);
    EXPECT_EQ(ads()._adLoaded, 2);
    EXPECT_EQ(networkA.InitializeCalls(), 1);
    EXPECT_EQ(CountLines(BannerLoadLine()), 1);
}

TEST_F(MixedAdManagerTest, ABannerFailureIsOnlyLoggedWhileARewardedRequestWaits) {
    // The delay of 0.05 keeps the banner under way after both network B units have reported, so
    // that its failure can fall into the rewarded show.
    aOutcomes->loads[ad_ids::kAAndroidBanner].push_back(AdVerdict::Fail("No fill", 0.05));
    Step();
    Deliver();  // both B units are in: the banner is on its way, slowly
    ASSERT_TRUE(ads()._bannerView);
    // Cleared here so that the final comparison holds the rewarded ad's events and none from
    // loading.
    recorder.Clear();
    RewardProbe probe;
    ads().showRewardAd(probe.OnComplete(), probe.OnError());
    Settle();  // the banner's failure arrives while the rewarded ad shows
    EXPECT_GE(LineIndex("Banner HandleFailedToReceiveAd event received with message: No fill"), 0);
    // The banner's failure must not be taken for a failure of the rewarded request that is waiting
    // at the same time.
    EXPECT_EQ(probe.errors, 0);
    PlayOut();
    // The request still ends normally, with one completion and no error.
    EXPECT_EQ(probe.completed, 1);
    EXPECT_EQ(probe.errors, 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"ShowRewardedAd type=interstitial", "AdLoaded type=interstitial"}))
        << "the banner reports to the debug log only";
}

}  // namespace
}  // namespace st::test
