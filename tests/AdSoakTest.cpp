// A headless soak: 10,000 rewarded requests on each manager against networks in random mode
// on the frame clock (latencies of one to three frames, 30 % of loads and shows failing), the
// ads watched to the end or closed early at random, second taps on the offer, interstitials and
// scene reloads thrown in. Failed loads come back through the managers' retries alone. Every
// completed rewarded show must be granted exactly once, no failed one granted, a second tap never
// granted twice, and nothing may run after a pair was settled. The same seed gives the same run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "adnetworks/SimulatedAdNetworkA.h"
#include "adnetworks/SimulatedAdNetworkB.h"
#include "ads/AdManager.h"
#include "ads/AdPresenter.h"
#include "ads/MixedAdManager.h"
#include "ads/QuilloAdManager.h"
#include "runtime/Debug.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

constexpr int kRequests = 10000;
constexpr int kStuckFrames = 20000;  // far beyond any ad: a request this old is lost
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLatencyFrames = 3;  // the longest a network step takes

struct Request {
    int completed = 0;
    int errors = 0;
    int late = 0;  // callbacks after the pair was settled, or after the scene went
    bool abandoned = false;
    bool shown = false;
    bool watched = false;
    bool closedEarly = false;
    bool retapped = false;
    int refused = 0;  // the second tap turned down inside the call (network A: "Ad not loaded")
    bool Settled() const { return completed + errors > 0; }
};

struct Counts {
    int requests = 0, granted = 0, errors = 0, watched = 0, closedEarly = 0, neither = 0;
    int abandoned = 0, reloads = 0, interstitials = 0, retaps = 0;
    std::vector<std::string> violations;

    void Check(bool ok, const std::string& what, int index) {
        if (!ok && violations.size() < 20)
            violations.push_back("request " + std::to_string(index) + ": " + what);
        else if (!ok)
            violations.push_back({});
    }
};

class Soak {
public:
    explicit Soak(std::uint64_t seed)
        : runtime_(std::make_unique<MemoryPreferenceStore>(), seed),
          networkA_(Config(seed), runtime_.mainThread()),
          networkB_(Config(seed + 1), runtime_.mainThread()),
          dice_(seed + 2) {}
    ~Soak() { runtime_.ResetWorld(); }  // the scene goes before the networks

    template <class Manager>
    Counts Run() {
        Counts counts;
        Manager* manager = Build<Manager>();
        std::vector<std::shared_ptr<Request>> all;
        all.reserve(kRequests);
        while (counts.requests < kRequests) {
            if (quiesce_) {
                // An ad of the old scene may still be on its way: it plays out on the new presenter
                // and its reports, addressed to the destroyed manager, must be dropped.
                for (int i = 0; i < kStuckFrames && (i < kLatencyFrames + 2 || presenter_->Showing()); ++i) Step();
                quiesce_ = false;
            }
            // Mostly wait for a loaded ad and a free screen; sometimes ask at a bad moment.
            if (dice_.Value() < 0.9) {
                for (int i = 0; i < kStuckFrames && !(Ready(*manager) && !presenter_->Showing()); ++i) Step();
            }
            if (dice_.Value() < 0.2) {
                manager->showAd();
                ++counts.interstitials;
            }
            auto request = std::make_shared<Request>();
            all.push_back(request);
            ++counts.requests;
            Tap(*manager, request);
            Drive<Manager>(manager, request, counts);
        }
        // Whatever is still in flight reaches the main thread before the final checks.
        for (int i = 0; i < kStuckFrames && (i < kLatencyFrames + 2 || presenter_->Showing()); ++i) Step();
        do {
            networkA_.AdvanceUntilIdle();
            networkB_.AdvanceUntilIdle();
        } while (runtime_.mainThread().Drain() > 0);
        constexpr bool closingEarnsNothing = std::is_same_v<Manager, AdManager>;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Request& r = *all[i];
            const int n = static_cast<int>(i);
            counts.granted += r.completed;
            counts.errors += r.errors;
            counts.watched += r.watched;
            counts.closedEarly += r.closedEarly;
            counts.abandoned += r.abandoned;
            counts.neither += !r.Settled() && !r.abandoned;
            counts.Check(r.late == 0, "a callback ran after its pair was settled or its scene went", n);
            counts.Check(r.completed + r.errors <= 1, "both callbacks ran, or one twice", n);
            if (r.abandoned) continue;
            counts.Check(r.shown || r.completed == 0, "granted without being shown", n);
            if (r.watched)
                counts.Check(r.completed == 1 && r.errors == 0, "watched to the end but not granted once", n);
            // A late failure of the other show of a double tap may still cancel the request.
            if (r.closedEarly && closingEarnsNothing && r.retapped)
                counts.Check(r.completed == 0, "closed early yet granted", n);
            else if (r.closedEarly && closingEarnsNothing)
                counts.Check(!r.Settled(), "closed early yet a callback ran", n);
            if (r.closedEarly && !closingEarnsNothing)
                counts.Check(r.completed == 1, "a skipped show did not complete", n);
            if (!r.shown) counts.Check(r.errors == 1, "a request that never showed was not reported failed", n);
        }
        return counts;
    }

private:
    static AdNetworkConfig Config(std::uint64_t seed) {
        AdNetworkConfig config = AdNetworkConfig::FromOptions(0.3, 0.3, kLatencyFrames * kFrame, seed);
        config.steppedClock = true;
        config.interstitialSeconds = 3.0 / 60.0;
        config.rewardedSeconds = 5.0 / 60.0;
        return config;
    }

    void Step() {
        runtime_.input().BeginFrame();
        runtime_.Frame(kFrame);
        networkA_.Advance(kFrame);
        networkB_.Advance(kFrame);
    }

    template <class Manager>
    Manager* Build() {
        World& world = runtime_.ResetWorld();
        auto& object = world.CreateObject("Ads");
        presenter_ = &object.AddComponent<AdPresenter>();
        presenter_->NetworkA = &networkA_;
        presenter_->NetworkB = &networkB_;
        auto& manager = object.AddComponent<Manager>();
        if constexpr (requires { manager.NetworkA; }) manager.NetworkA = &networkA_;
        if constexpr (requires { manager.NetworkB; }) manager.NetworkB = &networkB_;
        Step();  // the start: its loads are under way from here
        return &manager;
    }

    /// A press on the offer, as a page makes it: both taps of a request pay into it alone.
    template <class Manager>
    void Tap(Manager& manager, const std::shared_ptr<Request>& request, bool second = false) {
        secondTapInCall_ = second;
        manager.showRewardAd(
            [request] {
                if (request->Settled() || request->abandoned) ++request->late;
                ++request->completed;
            },
            [this, request] {
                if (secondTapInCall_) {
                    ++request->refused;
                    return;
                }
                if (request->Settled() || request->abandoned) ++request->late;
                ++request->errors;
            });
        secondTapInCall_ = false;
    }
    bool Ready(const AdManager& m) const { return m._rewardedAd && m._rewardedAd->IsLoaded(); }
    bool Ready(const QuilloAdManager& m) const {
        return networkB_.StateOf(m._rewardAdUnitId) == SimulatedAdNetworkB::UnitState::Loaded;
    }

    template <class Manager>
    void Drive(Manager*& manager, const std::shared_ptr<Request>& request, Counts& counts) {
        Request& r = *request;
        const bool closeEarly = dice_.Value() < 0.3;
        const bool retap = dice_.Value() < 0.15;
        const int retapAt = dice_.Range(0, 2);
        const int closeAt = dice_.Range(0, 4);
        const bool reloadMidway = dice_.Value() < 0.01;
        const int reloadAt = dice_.Range(0, 8);
        int framesShown = 0;
        for (int frame = 0; frame < kStuckFrames; ++frame) {
            if (r.Settled() && !(presenter_->Showing() && presenter_->Rewarded())) return;
            if (reloadMidway && frame == reloadAt) {
                r.abandoned = !r.Settled();
                manager = Build<Manager>();
                ++counts.reloads;
                quiesce_ = true;
                return;
            }
            // The offer is still up until the request is settled, so a second tap may come.
            if (retap && frame == retapAt && !r.Settled()) {
                Tap(*manager, request, true);
                r.retapped = true;
                ++counts.retaps;
            }
            const bool wasShowing = presenter_->Showing() && presenter_->Rewarded();
            if (wasShowing && closeEarly && framesShown == closeAt) {
                presenter_->Close();
                r.closedEarly = true;
            }
            Step();
            const bool showing = presenter_->Showing() && presenter_->Rewarded();
            if (showing) {
                r.shown = true;
                ++framesShown;
            }
            if (wasShowing && !showing) {
                r.watched = !r.closedEarly;
                // The close, the reward or the completion is on its way: let it land.
                Step();
                return;
            }
        }
        counts.Check(false, "never settled and never shown", counts.requests - 1);
    }

    Runtime runtime_;
    SimulatedAdNetworkA networkA_;
    SimulatedAdNetworkB networkB_;
    Random dice_;
    AdPresenter* presenter_ = nullptr;
    bool quiesce_ = false;
    bool secondTapInCall_ = false;  // a second tap's showRewardAd is running
};

template <class Manager>
void RunSoak(const char* name, std::uint64_t seed) {
    Debug::SetEcho(false);  // a million debug lines are not worth printing
    Counts c;
    {
        Soak soak(seed);
        c = soak.Run<Manager>();
    }
    Debug::SetEcho(true);
    std::printf(
        "[ soak     ] %s: %d requests, %d granted, %d errors, %d watched to the end, %d closed early, "
        "%d settled by neither, %d abandoned by a reload, %d scene reloads, %d interstitials asked, "
        "%d second taps\n",
        name, c.requests, c.granted, c.errors, c.watched, c.closedEarly, c.neither, c.abandoned, c.reloads,
        c.interstitials, c.retaps);
    ::testing::Test::RecordProperty("granted", c.granted);
    ::testing::Test::RecordProperty("errors", c.errors);
    EXPECT_EQ(c.requests, kRequests);
    EXPECT_TRUE(c.violations.empty()) << c.violations.size() << " violations, first: " << c.violations.front();
    EXPECT_GT(c.watched, 0);
    EXPECT_GT(c.closedEarly, 0);
    EXPECT_GT(c.errors, 0);
    EXPECT_GT(c.retaps, 0);
}

TEST(AdSoakTest, NetworkAManager) { RunSoak<AdManager>("AdManager", 11); }
TEST(AdSoakTest, NetworkBManager) { RunSoak<QuilloAdManager>("QuilloAdManager", 22); }
TEST(AdSoakTest, MixedManager) { RunSoak<MixedAdManager>("MixedAdManager", 33); }

}  // namespace
}  // namespace st::test
