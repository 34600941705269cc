// A rewarded request shown twice (a second tap on the offer while the first ad is still under
// way), on all three managers: the request is settled once, by the show that plays, and a
// failure of the other show is still logged and reported.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "AdFixture.h"
#include "ads/AdManager.h"
#include "ads/MixedAdManager.h"
#include "ads/QuilloAdManager.h"

namespace st::test {
namespace {

template <class Manager>
class RetapTest : public AdTest {
protected:
    static constexpr bool kNetworkA = std::is_same_v<Manager, AdManager>;

    void RunCases() {
        struct Case {
            const char* name;
            std::deque<AdVerdict> shows;  // of the rewarded unit, in the order asked
            int completed, errors, failureReports;
        };
        // Network A refuses the second tap at once ("Ad not loaded") and runs its onError;
        // network B asks for the show, and its refusal ("already showing") must not cancel the
        // first.
        const std::vector<Case> cases = {
            {"the second tap comes while the first ad opens", {AdVerdict::Succeed(0.05)}, 1, kNetworkA, 1},
            {"the first show fails late while the second plays",
             {AdVerdict::Fail("decoder", 0.05), AdVerdict::Succeed()},
             1,
             0,
             1},
            {"both shows fail: one error, after the last",
             {AdVerdict::Fail("decoder", 0.05), AdVerdict::Fail("codec")},
             0,
             1,
             2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Manager& ads = Restart();
            RewardedShows() = c.shows;
            RewardProbe probe;
            ads.showRewardAd(probe.OnComplete(), probe.OnError());
            Step();  // the first show is opening, or its failure is on its way
            ads.showRewardAd(probe.OnComplete(), probe.OnError());
            PlayOut();
            EXPECT_EQ(probe.completed, c.completed);
            EXPECT_EQ(probe.errors, c.errors);
            EXPECT_EQ(FailureReports(), c.failureReports) << "every failure is still reported";
            EXPECT_EQ(CountLines("execute callback"), c.completed);
            EXPECT_FALSE(ads._onCompleteCallback || ads._onErrorCallback) << "a settled pair is dropped";
        }
    }

private:
    /// A new scene with the manager started and its ads loaded.
    Manager& Restart() {
        runtime.ResetWorld();
        *aOutcomes = {};
        *bOutcomes = {};
        Manager& manager = AddManager<Manager>();
        Step();
        Settle();
        recorder.Clear();
        lines.clear();
        return manager;
    }
    std::deque<AdVerdict>& RewardedShows() {
        return kNetworkA ? aOutcomes->shows[ad_ids::kAAndroidRewarded] : bOutcomes->shows[ad_ids::kBAndroidRewarded];
    }
    int FailureReports() const {
        int n = 0;
        for (const auto& e : Events()) n += e.starts_with("AdShowFailure ") || e.starts_with("ShowRewardedAdError ");
        return n;
    }
};

using AdManagerRetapTest = RetapTest<AdManager>;
using QuilloAdManagerRetapTest = RetapTest<QuilloAdManager>;
using MixedAdManagerRetapTest = RetapTest<MixedAdManager>;

TEST_F(AdManagerRetapTest, ASecondShowOfTheRequestLeavesItToTheShowThatPlays) { RunCases(); }
TEST_F(QuilloAdManagerRetapTest, ASecondShowOfTheRequestLeavesItToTheShowThatPlays) { RunCases(); }
TEST_F(MixedAdManagerRetapTest, ASecondShowOfTheRequestLeavesItToTheShowThatPlays) { RunCases(); }

}  // namespace
}  // namespace st::test
