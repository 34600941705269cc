// A failed ad load is tried again on the game clock, on all three managers and every format:
// after 2, 4, 8 ... seconds up to a minute, from the first wait again once a load succeeds, each
// retry logged as a load, and never by a manager that has gone.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "AdFixture.h"
#include "ads/AdManager.h"
#include "ads/MixedAdManager.h"
#include "ads/QuilloAdManager.h"

namespace st::test {
namespace {

/// A format of a manager: its unit, the network deciding its loads, and what each load logs.
struct Format {
    const char* name;
    std::string unit;
    bool onNetworkA;
    std::string loadLine;   // debug line of every load of it
    std::string loadEvent;  // the "LoadAd" event its loads log, empty when none
};

template <class Manager>
class LoadRetryTest : public AdTest {
protected:
    static std::vector<Format> Formats() {
        using namespace ad_ids;
        if constexpr (std::is_same_v<Manager, AdManager>) {
            return {{"rewarded", kAAndroidRewarded, true, std::string("Load rewarded ad with id ") + kAAndroidRewarded,
                     "LoadAd type=rewarded"},
                    {"interstitial", kAAndroidInterstitial, true,
                     std::string("Load interstitial ad with id ") + kAAndroidInterstitial, "LoadAd type=interstitial"},
                    {"banner", kAAndroidBanner, true, std::string("Load banner with id ") + kAAndroidBanner,
                     "LoadAd type=banner"}};
        } else {
            std::vector<Format> formats = {
                {"rewarded", kBAndroidRewarded, false, std::string("Loading Rewarded Ad: ") + kBAndroidRewarded,
                 "LoadAd type=interstitial"},
                {"interstitial", kBAndroidInterstitial, false, std::string("Loading Ad: ") + kBAndroidInterstitial,
                 "LoadAd type=interstitial"}};
            if constexpr (std::is_same_v<Manager, MixedAdManager>)
                formats.push_back(
                    {"banner", kAAndroidBanner, true, std::string("Banner load with id ") + kAAndroidBanner, ""});
            else
                formats.push_back(
                    {"banner", kBAndroidBanner, false, std::string("Banner load with id: ") + kBAndroidBanner, ""});
            return formats;
        }
    }

    /// A new scene with the manager, not started yet; the loads' game times are noted from here.
    Manager& Restart() {
        runtime.ResetWorld();
        recorder.Clear();
        lines.clear();
        loads.clear();
        *aOutcomes = {};
        *bOutcomes = {};
        for (AdOutcomeQueues* queues : {aOutcomes.get(), bOutcomes.get()})
            queues->seen = [this](const AdStep& step) {
                if (step.kind == AdStepKind::Load) loads[step.adUnitId].push_back(world().Time());
            };
        manager_ = &AddManager<Manager>();
        return *manager_;
    }
    std::deque<AdVerdict>& LoadsOf(const Format& f) { return (f.onNetworkA ? aOutcomes : bOutcomes)->loads[f.unit]; }
    /// Frames until `unit` has been asked to load `count` times, for at most `seconds` of game time.
    void StepUntilLoads(const std::string& unit, std::size_t count, double seconds) {
        for (int i = 0; i < seconds * 60 && loads[unit].size() < count; ++i) Step();
    }
    /// The wait between each load of `unit` and the next.
    std::vector<double> Gaps(const std::string& unit) {
        std::vector<double> gaps;
        const auto& at = loads[unit];
        for (std::size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
        return gaps;
    }
    /// Each gap is its wait plus the frame that the failure takes to reach the main thread.
    static void ExpectWaits(const std::vector<double>& gaps, const std::vector<double>& waits) {
        ASSERT_EQ(gaps.size(), waits.size());
        for (std::size_t i = 0; i < gaps.size(); ++i) {
            EXPECT_GE(gaps[i], waits[i] - 1e-4) << "retry " << i + 1;
            EXPECT_LE(gaps[i], waits[i] + 3.0 / 60) << "retry " << i + 1;
        }
    }

    void RetriesWithGrowingWaits() {
        for (const Format& f : Formats()) {
            SCOPED_TRACE(f.name);
            Restart();
            for (int i = 0; i < 7; ++i) LoadsOf(f).push_back(AdVerdict::Fail("No fill"));
            StepUntilLoads(f.unit, 8, 300);
            ExpectWaits(Gaps(f.unit), {2, 4, 8, 16, 32, 60, 60});
            Step(3);
            EXPECT_EQ(CountLines(f.loadLine), 8) << "every retry is logged as a load";
            // The start's event (on network B one for both units), then one for each retry.
            if (!f.loadEvent.empty()) {
                EXPECT_EQ(CountEvents(f.loadEvent), 8);
            }
            Step(60 * 120);
            EXPECT_EQ(loads[f.unit].size(), 8u) << "a load that succeeded is not tried again";
        }
    }

    void SuccessStartsTheWaitsOver() {
        const Format f = Formats().front();  // the rewarded ad: a watched one loads the next
        Restart();
        LoadsOf(f) = {AdVerdict::Fail("No fill"), AdVerdict::Fail("No fill"), AdVerdict::Succeed(),
                      AdVerdict::Fail("No fill")};
        StepUntilLoads(f.unit, 3, 30);
        Step(3);
        RewardProbe probe;
        manager_->showRewardAd(probe.OnComplete(), probe.OnError());
        PlayOut();
        EXPECT_EQ(probe.completed, 1);
        ASSERT_EQ(loads[f.unit].size(), 4u) << "the watched ad's replacement";
        StepUntilLoads(f.unit, 5, 30);
        const std::vector<double> gaps = Gaps(f.unit);
        ASSERT_EQ(gaps.size(), 4u);
        ExpectWaits({gaps[0], gaps[1], gaps[3]}, {2, 4, 2});
    }

    void GoneManagerNeverLoads() {
        struct Case {
            const char* name;
            bool reload;  // the scene reloads, or only the manager's object goes
        };
        for (const Case c : {Case{"the scene reloads", true}, Case{"the manager's object is destroyed", false}}) {
            SCOPED_TRACE(c.name);
            Manager& ads = Restart();
            for (const Format& f : Formats()) LoadsOf(f).push_back(AdVerdict::Fail("No fill"));
            Step(60);  // every first load has failed; each retry waits
            std::size_t before = 0;
            for (const Format& f : Formats()) before += loads[f.unit].size();
            ASSERT_EQ(before, Formats().size());
            if (c.reload)
                runtime.ResetWorld();
            else
                world().Destroy(ads.gameObject());
            Step(60 * 200);
            Settle();
            std::size_t after = 0;
            for (const Format& f : Formats()) after += loads[f.unit].size();
            EXPECT_EQ(after, before);
        }
    }

    std::map<std::string, std::vector<double>> loads;  // game times at which each unit was asked to load
    Manager* manager_ = nullptr;
};

using AdManagerLoadRetryTest = LoadRetryTest<AdManager>;
using QuilloAdManagerLoadRetryTest = LoadRetryTest<QuilloAdManager>;
using MixedAdManagerLoadRetryTest = LoadRetryTest<MixedAdManager>;

TEST_F(AdManagerLoadRetryTest, AFailedLoadIsRetriedAfterWaitsThatDoubleUpToAMinute) { RetriesWithGrowingWaits(); }
TEST_F(QuilloAdManagerLoadRetryTest, AFailedLoadIsRetriedAfterWaitsThatDoubleUpToAMinute) { RetriesWithGrowingWaits(); }
TEST_F(MixedAdManagerLoadRetryTest, AFailedLoadIsRetriedAfterWaitsThatDoubleUpToAMinute) { RetriesWithGrowingWaits(); }
TEST_F(AdManagerLoadRetryTest, ASuccessfulLoadStartsTheWaitsOver) { SuccessStartsTheWaitsOver(); }
TEST_F(QuilloAdManagerLoadRetryTest, ASuccessfulLoadStartsTheWaitsOver) { SuccessStartsTheWaitsOver(); }
TEST_F(MixedAdManagerLoadRetryTest, ASuccessfulLoadStartsTheWaitsOver) { SuccessStartsTheWaitsOver(); }
TEST_F(AdManagerLoadRetryTest, AManagerThatHasGoneNeverLoadsAgain) { GoneManagerNeverLoads(); }
TEST_F(QuilloAdManagerLoadRetryTest, AManagerThatHasGoneNeverLoadsAgain) { GoneManagerNeverLoads(); }
TEST_F(MixedAdManagerLoadRetryTest, AManagerThatHasGoneNeverLoadsAgain) { GoneManagerNeverLoads(); }

}  // namespace
}  // namespace st::test
