// The ad service on network B: start, banner, the settling of a rewarded request, reloads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdFixture.h"
#include "ads/QuilloAdManager.h"

namespace st::test {
namespace {

// Drives the ad manager against a simulated network whose outcomes are scripted, then compares the
// log lines and analytics events it leaves. A request goes from the manager to the network, whose
// report originates on a worker thread and reaches the stored callbacks on the main thread, so
// tests let reports settle before checking. The central rule is that a rewarded request runs one
// of its two callbacks, once, and only on the result of the rewarded unit's own show. A completed
// show also loads its unit again.
class QuilloAdManagerTest : public AdTest {
protected:
    void SetUp() override {
        AdTest::SetUp();
        manager = &AddManager<QuilloAdManager>();
    }
    QuilloAdManager& ads() { return *manager; }
    // The step lets the manager start and issue its loads; settling lets the network's reports
    // come in. Outcomes meant for the first loads must be scripted before this call.
    void StartAndLoad() {
        Step();
        Settle();
    }
    static constexpr const char* kInterstitial = "Android_Interstitial";
    static constexpr const char* kRewarded = "Android_Rewarded";

    // Points to a component of the current world, so it has to be assigned again after the world
    // is reset.
    QuilloAdManager* manager = nullptr;
};

TEST_F(QuilloAdManagerTest, StartsByLoadingBothUnitsAndTheBanner) {
    StartAndLoad();
    // Two units load, but only one LoadAd event is recorded, for the interstitial. Both AdLoaded
    // events say type=interstitial, the rewarded unit's included.
    EXPECT_EQ(Events(), (std::vector<std::string>{"LoadAd type=interstitial", "AdsInitializationComplete",
                                                  "AdLoaded type=interstitial", "AdLoaded type=interstitial"}));
    // The order matters: both loads and the banner are requested before initialization is reported
    // complete, so they do not wait for it.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Loading Ad: Android_Interstitial", "Loading Rewarded Ad: Android_Rewarded",
                                        "Banner set position", "Banner load with id: Android_Banner",
                                        "TRELKA_DEBUG: Quillo Ads initialization complete.",
                                        "TRELKA_DEBUG: AD loaded Android_Interstitial",
                                        "TRELKA_DEBUG: AD loaded Android_Rewarded", "Banner loaded"}));
    EXPECT_EQ(networkB.Banner().Visible(), "Android_Banner");
    EXPECT_EQ(networkB.Banner().Position(), BannerPosition::BottomCenter);
    EXPECT_EQ(networkB.InitializeCalls(), 1);
    EXPECT_FALSE(networkB.TestMode());
    EXPECT_EQ(ads()._iOsAdUnitId, "iOS_Interstitial");
    EXPECT_EQ(ads()._iOsRewardAdUnitId, "iOS_Rewarded");
    EXPECT_EQ(ads()._iOsAdBannerUnitId, "iOS_Banner");
}

TEST_F(QuilloAdManagerTest, FailuresAtTheStartAreReportedAndRetriedOnlyAfterAWait) {
    // Initialization, the rewarded unit and the banner each get one failure. The interstitial is
    // left alone and still loads, which shows that a failed initialization does not hold back the
    // loads.
    bOutcomes->initializations.push_back(AdVerdict::Fail("no network"));
    bOutcomes->loads[kRewarded].push_back(AdVerdict::Fail("No fill"));
    bOutcomes->loads["Android_Banner"].push_back(AdVerdict::Fail("banner unavailable"));
    StartAndLoad();
    Step(30);  // half a second: the retries wait 2 s
    Settle();
    // The initialization event carries the error code, while the load event carries the message;
    // the log lines below hold both.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "LoadAd type=interstitial", "AdsInitializationFailed error=InternalError",
                            "AdLoaded type=interstitial", "AdFailedToLoad error=No fill type=interstitial"}));
    EXPECT_GE(LineIndex("TRELKA_DEBUG: Quillo Ads Initialization Failed: InternalError - no network"), 0);
    EXPECT_GE(LineIndex("TRELKA_DEBUG: Error loading Ad Unit: Android_Rewarded - NoFill - No fill"), 0);
    EXPECT_GE(LineIndex("Banner Error: banner unavailable"), 0);
    // Still failed after the half second, so no retry has run yet.
    EXPECT_EQ(networkB.StateOf(kRewarded), SimulatedAdNetworkB::UnitState::FailedToLoad);
    EXPECT_EQ(networkB.Banner().Visible(), "");

    // The show is still asked for, and the network's refusal settles the request.
    recorder.Clear();
    RewardProbe probe;
    // The manager does not turn the request down itself when the unit is not loaded. It passes the
    // show on, and the NotReady report runs the error callback.
    ads().showRewardAd(probe.OnComplete(), probe.OnError());
    Settle();
    EXPECT_EQ(probe.errors, 1);
    EXPECT_EQ(probe.completed, 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"ShowRewardedAd type=interstitial",
                                                  "AdShowFailure error=NotReady type=interstitial"}));
    EXPECT_GE(LineIndex("TRELKA_DEBUG: Error showing Ad Unit Android_Rewarded: NotReady - The ad unit is not ready"),
              0);
}

// Which stored callback runs, as settled by the rewarded unit's own show only.
TEST_F(QuilloAdManagerTest, ARewardedRequestIsSettledOnceByItsOwnShow) {
    struct Case {
        const char* name;
        std::function<void()> before;  // before the request
        std::function<void()> during;  // after it
        int completed, errors;
        std::vector<std::string> expectedLines;  // from the request on, in order
    };
    const std::vector<Case> cases = {
        {"watched to the end",
         nullptr,
         [this] { PlayOut(); },
         1,
         0,
         {"TRELKA_DEBUG: Showing Rewarded Ad: Android_Rewarded", "showing ad Android_Rewarded",
          "ad complete Android_Rewarded", "execute callback", "TRELKA_DEBUG: AD loaded Android_Rewarded"}},
        {"skipped: the player's choice still completes",
         nullptr,
         [this] {
             // Settling first puts the ad on screen, so that Close ends a running ad. The expected
             // lines are the same as for an ad watched to the end.
             Settle();
             presenter->Close();
             Settle();
         },
         1,
         0,
         {"TRELKA_DEBUG: Showing Rewarded Ad: Android_Rewarded", "showing ad Android_Rewarded",
          "ad complete Android_Rewarded", "execute callback", "TRELKA_DEBUG: AD loaded Android_Rewarded"}},
        {"fails to show; a completed interstitial later runs nothing",
         [this] { bOutcomes->shows[kRewarded].push_back(AdVerdict::Fail("decoder")); },
         [this] {
             // The failure report arrives here and uses up the stored pair. The interstitial that
             // then plays to its end finds no callback to run, so `completed` stays 0. The failed
             // rewarded show is not followed by a reload in the expected lines.
             Settle();
             ads().showAd();
             PlayOut();
         },
         0,
         1,
         {"TRELKA_DEBUG: Showing Rewarded Ad: Android_Rewarded",
          "TRELKA_DEBUG: Error showing Ad Unit Android_Rewarded: VideoPlayerError - decoder",
          "TRELKA_DEBUG: Showing Ad: Android_Interstitial", "showing ad Android_Interstitial",
          "ad complete Android_Interstitial", "TRELKA_DEBUG: AD loaded Android_Interstitial"}},
        {"completed; later failures and reports about the rewarded unit run nothing",
         [this] { bOutcomes->loads[kRewarded].push_back(AdVerdict::Fail("No fill")); },
         [this] {
             // Playing out settles the request and starts the reload, which takes the scripted "No
             // fill".
             PlayOut();
             ads().OnShowComplete(kRewarded, ShowCompletionState::Completed);  // a stray repeat, which reloads
             // The error is logged, but the pair is already gone, so `errors` stays 0.
             ads().OnShowFailure(kRewarded, ShowError::InternalError, "late");
             ads().showAd();  // the interstitial is still loaded and completes
             PlayOut();
         },
         1,
         0,
         {"TRELKA_DEBUG: Showing Rewarded Ad: Android_Rewarded", "showing ad Android_Rewarded",
          "ad complete Android_Rewarded", "execute callback",
          "TRELKA_DEBUG: Error loading Ad Unit: Android_Rewarded - NoFill - No fill", "ad complete Android_Rewarded",
          "TRELKA_DEBUG: Error showing Ad Unit Android_Rewarded: InternalError - late",
          "TRELKA_DEBUG: Showing Ad: Android_Interstitial", "TRELKA_DEBUG: AD loaded Android_Rewarded",
          "showing ad Android_Interstitial", "ad complete Android_Interstitial",
          "TRELKA_DEBUG: AD loaded Android_Interstitial"}},
        {"an interstitial's completion arrives while the rewarded show is pending",
         nullptr,
         [this] {
             // Called before anything has settled, so the rewarded show is requested but not yet
             // on screen. The interstitial is reloaded, and the stored pair waits for the rewarded
             // unit's own report.
             ads().OnShowComplete(kInterstitial, ShowCompletionState::Completed);
             PlayOut();
         },
         1,
         0,
         {"TRELKA_DEBUG: Showing Rewarded Ad: Android_Rewarded", "ad complete Android_Interstitial",
          "TRELKA_DEBUG: AD loaded Android_Interstitial", "showing ad Android_Rewarded", "ad complete Android_Rewarded",
          "execute callback", "TRELKA_DEBUG: AD loaded Android_Rewarded"}},
        {"the interstitial fails meanwhile",
         nullptr,
         [this] {
             // With the rewarded ad on screen, the interstitial is refused as AlreadyShowing. That
             // error belongs to the other unit, so it must not run the rewarded request's error
             // callback.
             Settle();
             ads().showAd();  // the rewarded ad is on screen
             PlayOut();
         },
         1,
         0,
         {"TRELKA_DEBUG: Showing Rewarded Ad: Android_Rewarded", "showing ad Android_Rewarded",
          "TRELKA_DEBUG: Showing Ad: Android_Interstitial",
          "TRELKA_DEBUG: Error showing Ad Unit Android_Interstitial: AlreadyShowing - An ad is already showing",
          "ad complete Android_Rewarded", "execute callback", "TRELKA_DEBUG: AD loaded Android_Rewarded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new world, unscripted outcomes and a new manager, so no stored callback
        // or leftover verdict reaches the next one.
        runtime.ResetWorld();
        *bOutcomes = {};
        manager = &AddManager<QuilloAdManager>();
        StartAndLoad();
        // Runs after the first loads, so a scripted load failure hits the reload that follows the
        // show. Scripted any earlier, it would be used up at the start.
        if (c.before) c.before();
        // Start-up events and lines are dropped, so the expectations count from the request on.
        recorder.Clear();
        lines.clear();
        RewardProbe probe;
        probe.poster = [this] { return networkB.LastReportThread(); };
        ads().showRewardAd(probe.OnComplete(), probe.OnError());
        c.during();
        Settle();
        EXPECT_EQ(probe.completed, c.completed);
        EXPECT_EQ(probe.errors, c.errors);
        // The worker reports, but the callbacks themselves must run on the main thread, where game
        // code can touch the world.
        for (auto id : probe.threads) EXPECT_EQ(id, runtime.mainThread().MainThreadId());
        for (auto id : probe.posters) EXPECT_EQ(id, networkB.WorkerThreadId()) << "the report came from the worker";
        EXPECT_EQ(lines, c.expectedLines);
        EXPECT_FALSE(ads()._onCompleteCallback || ads()._onErrorCallback) << "a settled pair is dropped";
        EXPECT_EQ(CountEvents("LoadAd type=interstitial"), 0) << "reloads log no LoadAd";
        EXPECT_EQ(CountEvents("ShowRewardedAd type=interstitial"), 1);
    }
}

TEST_F(QuilloAdManagerTest, ACompletedShowLoadsItsUnitAgain) {
    StartAndLoad();
    for (int round = 0; round < 2; ++round) {
        // Each show is played out before the next is requested, since a second ad would be refused
        // while one is on screen.
        ads().showAd();
        PlayOut();
        // Null callbacks are accepted, and the unit is reloaded all the same.
        ads().showRewardAd(nullptr, nullptr);
        PlayOut();
    }
    EXPECT_EQ(networkB.StateOf(kInterstitial), SimulatedAdNetworkB::UnitState::Loaded);
    EXPECT_EQ(networkB.StateOf(kRewarded), SimulatedAdNetworkB::UnitState::Loaded);
    EXPECT_EQ(CountLines("ad complete Android_Interstitial"), 2);
    EXPECT_EQ(CountLines("ad complete Android_Rewarded"), 2);
    EXPECT_EQ(CountEvents("LoadAd type=interstitial"), 1);
    // Two loads at the start plus one reload for each of the four completed shows: 2 + 4 = 6.
    EXPECT_EQ(CountEvents("AdLoaded type=interstitial"), 6);
    // Rewarded shows are recorded as ShowRewardedAd, so only the two interstitial shows count
    // here.
    EXPECT_EQ(CountEvents("ShowAd type=interstitial"), 2);
}

}  // namespace
}  // namespace st::test
