// The ad service on network A: start, shows, the settling of a rewarded request, reloads.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "AdFixture.h"
#include "ads/AdManager.h"

namespace st::test {
namespace {

// Fixture for the manager on its own. AdTest brings the runtime, the world and the simulated
// network; this class adds one AdManager and keeps a raw pointer to it. The world owns the
// manager, so the pointer goes stale on ResetWorld and has to be set again before ads() is used.
class AdManagerTest : public AdTest {
protected:
    void SetUp() override {
        // The base must be set up first, because AddManager needs its world. Nothing is loaded
        // yet: the manager starts only with the first Step, which leaves a test room to script
        // verdicts.
        AdTest::SetUp();
        manager = &AddManager<AdManager>();
    }
    AdManager& ads() { return *manager; }
    // Step runs the frame in which the manager starts and asks for its ads; Settle then delivers
    // the network's answers. Verdicts for these first loads have to be queued before this call.
    void StartAndLoad() {
        Step();
        Settle();
    }
    static std::string RewardedId() { return ad_ids::kAAndroidRewarded; }
    static std::string InterstitialId() { return ad_ids::kAAndroidInterstitial; }
    static std::string BannerId() { return ad_ids::kAAndroidBanner; }

    AdManager* manager = nullptr;
};

TEST_F(AdManagerTest, StartsByLoadingAllThreeFormatsWithItsAndroidIds) {
    StartAndLoad();
    // The order matters: the three loads are requested before initialization is reported complete,
    // so the manager does not wait for that report. The answers then come in the order of the
    // requests.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"LoadAd type=rewarded", "LoadAd type=interstitial", "LoadAd type=banner",
                                        "AdsInitializationComplete", "AdLoaded type=rewarded",
                                        "AdLoaded type=interstitial", "AdLoaded type=banner"}));
    EXPECT_EQ(networkA.InitializeCalls(), 1);
    // LineIndex gives a position in the log, so 0 or more means the line was found. The expected
    // text is built from the manager's own fields and so does not repeat the ids.
    EXPECT_GE(LineIndex("Load rewarded ad with id " + ads()._androidRewardAdUnitId), 0);
    EXPECT_GE(LineIndex("Load interstitial ad with id " + ads()._androidAdUnitId), 0);
    EXPECT_GE(LineIndex("Load banner with id " + ads()._androidBannerAdUnitId), 0);
    EXPECT_EQ(CountLines("Velmo HandleAdLoaded event received"), 3);
    EXPECT_EQ(ads()._adUnitId, ads()._androidAdUnitId);
    EXPECT_EQ(ads()._rewardAdUnitId, ads()._androidRewardAdUnitId);
    EXPECT_EQ(ads()._bannerAdUnitId, ads()._androidBannerAdUnitId);

    ASSERT_TRUE(ads()._bannerView);
    EXPECT_TRUE(networkA.IsOnScreen(*ads()._bannerView)) << "the network shows a loaded banner by itself";
    EXPECT_EQ(ads()._bannerView->Size().width, 320);
    EXPECT_EQ(ads()._bannerView->Size().height, 50);
    EXPECT_EQ(ads()._bannerView->Position(), AdPosition::Bottom);

    const std::regex form("ca-app-pub-[0-9]{16}/[0-9]{10}");
    const std::vector<std::string> ids = {ads()._androidAdUnitId,       ads()._iOsAdUnitId,
                                          ads()._iOsRewardAdUnitId,     ads()._androidRewardAdUnitId,
                                          ads()._androidBannerAdUnitId, ads()._iOsAdBannerUnitId};
    // Compares each id with those before it, so every pair is checked once: 0+1+2+3+4+5 = 15 pairs
    // for six ids. A copied id would make two formats or platforms share one ad unit.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(std::regex_match(ids[i], form)) << ids[i];
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    }
}

TEST_F(AdManagerTest, WithNothingLoadedRewardedRequestsFailAtOnceAndStartNoLoad) {
    // The failures are queued before the start because the first load of a unit takes the first
    // verdict. The banner has none queued here, as only the full-screen formats matter to this
    // test.
    aOutcomes->loads[RewardedId()].push_back(AdVerdict::Fail("No fill"));
    aOutcomes->loads[InterstitialId()].push_back(AdVerdict::Fail("Network error"));
    StartAndLoad();
    EXPECT_EQ(CountEvents("AdFailedToLoad error=No fill type=rewarded"), 1);
    EXPECT_EQ(CountEvents("AdFailedToLoad error=Network error type=interstitial"), 1);
    EXPECT_GE(LineIndex("Velmo HandleFailedToReceiveAd event received with message: No fill"), 0);
    // Drops the start's events, so that the exact list below holds only what the requests cause.
    recorder.Clear();

    RewardProbe probe;
    ads().showRewardAd(probe.OnComplete(), probe.OnError());
    EXPECT_EQ(probe.errors, 1) << "onError runs inside the call";
    ads().showRewardAd(probe.OnComplete(), nullptr);  // an empty onError is fine too
    ads().showAd();
    // At 60 frames a second 30 steps are half a second, well short of the 2 s retry. A LoadAd in
    // the list below would therefore come from a request and not from a retry.
    Step(30);
    Settle();
    EXPECT_EQ(probe.completed, 0);
    // Still 1 after the second request, which had no onError of its own: the first request's
    // callback was not kept and run again for it.
    EXPECT_EQ(probe.errors, 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "ShowRewardedAd type=rewarded", "ShowRewardedAdError error=Ad not loaded type=rewarded",
                            "ShowRewardedAd type=rewarded", "ShowRewardedAdError error=Ad not loaded type=rewarded",
                            "ShowAd type=interstitial", "ShowAd error=Ad not loaded type=interstitial"}))
        << "the requests start no load (the retries wait their 2 s)";
    EXPECT_FALSE(presenter->Showing());
}

// Which stored callback runs, as settled by the rewarded show's own reports only.
TEST_F(AdManagerTest, ARewardedRequestIsSettledOnceByItsOwnShow) {
    struct Case {
        const char* name;
        std::function<void()> script;  // before the start
        std::function<void()> during;  // after the request
        // How often the probe's two callbacks must have run by the end. Both are 0 when the ad is
        // closed early, since that is neither a reward nor an error.
        int completed, errors;
        std::vector<std::string> expectedEvents;  // after the request, in order
    };
    const std::vector<Case> cases = {
        {"watched to the end; the next rewarded ad then fails to load",
         [this] {
             // The first verdict serves the load at the start, the second the reload after the
             // close. That late failure must not reach onError, hence 1 completed and 0 errors.
             aOutcomes->loads[RewardedId()] = {AdVerdict::Succeed(), AdVerdict::Fail("No fill")};
         },
         [this] { PlayOut(); },
         1,
         0,
         {"ShowRewardedAd type=rewarded", "LoadAd type=rewarded", "AdFailedToLoad error=No fill type=rewarded"}},
        {"closed before the end",
         nullptr,
         [this] {
             // Brings the ad on screen first; Close needs an open ad to end. The second Settle
             // delivers the close and the reload that follows it.
             Settle();
             presenter->Close();
             Settle();
         },
         0,
         0,
         {"ShowRewardedAd type=rewarded", "LoadAd type=rewarded", "AdLoaded type=rewarded"}},
        {"fails to show",
         [this] { aOutcomes->shows[RewardedId()].push_back(AdVerdict::Fail("Internal error")); },
         [this] { PlayOut(); },
         0,
         1,
         {"ShowRewardedAd type=rewarded", "AdShowFailure error=Internal error type=rewarded"}},
        {"the interstitial fails to show meanwhile",
         nullptr,
         [this] {
             Settle();
             // This show is refused with its own AdShowFailure, yet the rewarded request must stay
             // pending: PlayOut still ends in one completion and no error.
             ads().showAd();  // the rewarded ad is on screen
             PlayOut();
         },
         1,
         0,
         {"ShowRewardedAd type=rewarded", "ShowAd type=interstitial",
          "AdShowFailure error=Another ad is being shown. type=interstitial", "LoadAd type=rewarded",
          "AdLoaded type=rewarded"}},
        {"the banner fails to load meanwhile",
         [this] { aOutcomes->loads[BannerId()].push_back(AdVerdict::Fail("No fill", 0.05)); },
         [this] {
             Settle();  // waits the banner's load out while the rewarded ad is on screen
             // Closing before the end keeps the reward out, so both counts stay 0 and an onError
             // wrongly run by the banner's failure would show.
             presenter->Close();
             Settle();
         },
         0,
         0,
         {"ShowRewardedAd type=rewarded", "AdFailedToLoad error=No fill type=banner", "LoadAd type=rewarded",
          "AdLoaded type=rewarded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the manager of SetUp or of the previous case. A new one is added below, after
        // the recorder and the scripted outcomes are emptied, so no case inherits events or
        // verdicts from another.
        runtime.ResetWorld();
        recorder.Clear();
        *aOutcomes = {};
        manager = &AddManager<AdManager>();
        AdManager& m = ads();
        // Must run before Step, since the manager requests its ads in that frame and the verdicts
        // are taken then.
        if (c.script) c.script();
        Step();
        // Both full-screen formats land at once; the banner may be late on purpose.
        Deliver();
        ASSERT_TRUE(m._rewardedAd->IsLoaded() && m._interstitialAd->IsLoaded());
        // Marks where the request's events begin. The count is used below as an index into
        // Events(), which works only while that list has one string per secondary event, in the
        // same order.
        const std::size_t before = recorder.SecondaryEvents().size();
        RewardProbe probe;
        // Lets the probe note which thread handed over the report behind a callback. The callback
        // itself runs on the main thread, so the two are recorded and checked separately.
        probe.poster = [this] { return networkA.LastReportThread(); };
        m.showRewardAd(probe.OnComplete(), probe.OnError());
        c.during();
        Settle();
        EXPECT_EQ(probe.completed, c.completed);
        EXPECT_EQ(probe.errors, c.errors);
        for (auto id : probe.threads) EXPECT_EQ(id, runtime.mainThread().MainThreadId());
        for (auto id : probe.posters) EXPECT_EQ(id, networkA.WorkerThreadId()) << "the report came from the worker";
        const auto all = Events();
        const std::vector<std::string> after(all.begin() + static_cast<long>(before), all.end());
        std::vector<std::string> relevant;
        // The banner's success and the initialization report may land before or after the request,
        // so they are left out. A banner failure has another prefix and stays in, as the last case
        // expects.
        for (const auto& e : after)
            if (!e.starts_with("AdLoaded type=banner") && !e.starts_with("AdsInitialization")) relevant.push_back(e);
        EXPECT_EQ(relevant, c.expectedEvents);
        // The two cases that are closed early run neither callback, so the dropped pair is checked
        // only where one of them ran.
        if (c.completed + c.errors > 0) {
            EXPECT_FALSE(m._onCompleteCallback || m._onErrorCallback) << "a settled pair is dropped";
        }
        EXPECT_EQ(CountLines("execute callback"), c.completed);
        // The log is counted from its beginning, so it is emptied here; otherwise the next case
        // would count this one's "execute callback" line too.
        lines.clear();
    }
}

TEST_F(AdManagerTest, AThrowingCallbackIsLoggedAndTheManagerGoesOn) {
    StartAndLoad();
    // The exception is thrown while the reward report is handled. It must be caught there, or the
    // close that follows would not be handled and no next ad would be loaded.
    ads().showRewardAd([] { throw std::runtime_error("page gone"); }, nullptr);
    PlayOut();
    EXPECT_GE(LineIndex("Exception in an ad callback: page gone"), 0);
    ASSERT_TRUE(ads()._rewardedAd->IsLoaded()) << "the close still loaded the next one";
    // A second, ordinary request shows that the throwing callback left nothing behind: the new
    // pair is stored and completes once.
    RewardProbe probe;
    ads().showRewardAd(probe.OnComplete(), probe.OnError());
    PlayOut();
    EXPECT_EQ(probe.completed, 1);
    EXPECT_GE(LineIndex("Velmo HandleRewardedAdRewarded event received for 2.5 Gems"), 0);
}

TEST_F(AdManagerTest, ClosedAdsAreReplacedAndTheOldOnesReadAsUnknown) {
    StartAndLoad();
    // Copies are taken before the shows, so that the old objects can still be named once the
    // manager has put new ones in its fields.
    const auto oldRewarded = ads()._rewardedAd;
    const auto oldInterstitial = ads()._interstitialAd;
    // The type is told by which of the manager's current fields holds the object, not by anything
    // in the object. The same two objects therefore read as "unknown" after their replacement.
    EXPECT_EQ(ads()._getTypeFromObject(*oldRewarded), "rewarded");
    EXPECT_EQ(ads()._getTypeFromObject(*oldInterstitial), "interstitial");
    EXPECT_EQ(ads()._getTypeFromObject(*ads()._bannerView), "banner");

    ads().showAd();
    PlayOut();
    ads().showRewardAd(nullptr, nullptr);
    PlayOut();
    EXPECT_NE(ads()._rewardedAd, oldRewarded);
    EXPECT_NE(ads()._interstitialAd, oldInterstitial);
    EXPECT_TRUE(ads()._rewardedAd->IsLoaded() && ads()._interstitialAd->IsLoaded());
    // Two per format: one load at the start and one after the close. More would mean that a close
    // is handled twice.
    EXPECT_EQ(CountEvents("LoadAd type=interstitial"), 2);
    EXPECT_EQ(CountEvents("LoadAd type=rewarded"), 2);
    EXPECT_EQ(CountLines("Velmo HandleAdOpened event received"), 2);
    EXPECT_EQ(CountLines("Velmo HandleAdClosed event received"), 2);
    EXPECT_EQ(ads()._getTypeFromObject(*oldRewarded), "unknown");
    EXPECT_EQ(ads()._getTypeFromObject(*oldInterstitial), "unknown");

    recorder.Clear();
    // The old object still has the manager's handlers, so its report arrives and is logged, but
    // under "unknown". The direct call below then tests a close from the same sender: no LoadAd
    // may follow it.
    oldRewarded->LoadAd(AdRequest{});  // a report from the replaced object
    Settle();
    ads().HandleOnAdClosed(*oldRewarded, EventArgs{});
    EXPECT_EQ(Events(), std::vector<std::string>{"AdLoaded type=unknown"}) << "its close reloads nothing";
}

}  // namespace
}  // namespace st::test
