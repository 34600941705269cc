// The simulated networks on their own: threads, order, lifetimes, fault rates, showing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AdFixture.h"

namespace st::test {
namespace {

// A network-B listener that writes down what it hears.
struct BListener : IInitializationListener, ILoadListener, IShowListener {
    // One entry per callback, in the order of arrival. threads has the same indexes; posters has
    // them only if network was set before the first report.
    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;
    std::vector<std::thread::id> posters;
    SimulatedAdNetworkB* network = nullptr;

    void Note(std::string what) {
        heard.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
        // Asked during the callback, because the network remembers only its last reporting thread.
        // Without a network set, nothing is noted and posters stays empty.
        if (network) posters.push_back(network->LastReportThread());
    }
    void OnInitializationComplete() override { Note("init"); }
    void OnInitializationFailed(InitializationError e, const std::string& m) override {
        // The kind of error comes before the free text, so the tests compare both in a single
        // string, such as "load failed fast NoFill No fill".
        Note("init failed " + std::string(ErrorName(e)) + " " + m);
    }
    void OnAdLoaded(const std::string& unit) override { Note("loaded " + unit); }
    void OnAdFailedToLoad(const std::string& unit, LoadError e, const std::string& m) override {
        Note("load failed " + unit + " " + std::string(ErrorName(e)) + " " + m);
    }
    void OnShowStart(const std::string& unit) override { Note("start " + unit); }
    void OnShowClick(const std::string& unit) override { Note("click " + unit); }
    void OnShowComplete(const std::string& unit, ShowCompletionState s) override {
        Note("complete " + unit + " " + std::string(StateName(s)));
    }
    void OnShowFailure(const std::string& unit, ShowError e, const std::string& m) override {
        Note("show failed " + unit + " " + std::string(ErrorName(e)) + " " + m);
    }
};

// The same listener as a component, so that its destruction can be tested.
struct BListenerComponent : ComponentT<BListenerComponent>, BListener {};

// Uses the networks directly, without a manager. A test that shows ads adds its own presenter; the
// others do without, and a show then has no screen to run on.
class AdNetworkTest : public AdTest {
protected:
    // The networks are assigned before Begin, so they are in place when the component starts.
    // After ResetWorld the returned reference is dead and this has to be called again.
    AdPresenter& AddPresenter() {
        auto& p = world().CreateObject("Presenter").AddComponent<AdPresenter>();
        p.NetworkA = &networkA;
        p.NetworkB = &networkB;
        presenter = &p;
        world().Begin();
        return p;
    }
};

// The one test on real time, as in a window: the worker waits a report's delay out by the clock
// and hands it over, and the main thread runs it.
TEST_F(AdNetworkTest, ReportsAreTimedOnTheWorkerAndRunOnTheMainThread) {
    const auto mainId = runtime.mainThread().MainThreadId();
    // Takes the configuration by value, so the switch to real time stays within the two networks
    // made here and the fixture's networks keep their stepped clock.
    const auto realTime = [](AdNetworkConfig config) {
        config.steppedClock = false;
        return config;
    };
    aOutcomes->loads["unit"].push_back(AdVerdict::Succeed(0.02));
    SimulatedAdNetworkA realA(realTime(ScriptedConfig(aOutcomes)), runtime.mainThread());
    SimulatedAdNetworkB realB(realTime(ScriptedConfig(bOutcomes)), runtime.mainThread());

    auto banner = realA.CreateBannerView("unit", AdSize::Banner(), AdPosition::Bottom);
    std::vector<std::thread::id> handlerThreads, posters;
    banner->OnAdLoaded.Add([&](const AdObject& sender, const EventArgs&) {
        EXPECT_EQ(&sender, banner.get());
        handlerThreads.push_back(std::this_thread::get_id());
        posters.push_back(realA.LastReportThread());
    });
    BListener b;
    b.network = &realB;
    realB.Initialize("1234", false, &b);
    banner->LoadAd(AdRequest{});

    // Both waits must come before Drain. They return once the workers have handed their reports
    // over; draining earlier could find fewer than two and make the count depend on timing.
    realA.WaitIdle();
    realB.WaitIdle();
    EXPECT_TRUE(handlerThreads.empty() && b.heard.empty()) << "reports wait for the main thread";
    // Two reports: the banner's load and network B's initialization. Drain runs them on the
    // calling thread, so the handlers' vectors are only ever touched by the main thread.
    EXPECT_EQ(runtime.mainThread().Drain(), 2);

    ASSERT_EQ(handlerThreads.size(), 1u);
    EXPECT_EQ(handlerThreads[0], mainId);
    EXPECT_NE(posters[0], mainId);
    EXPECT_EQ(posters[0], realA.WorkerThreadId());
    ASSERT_EQ(b.heard, std::vector<std::string>{"init"});
    EXPECT_EQ(b.threads[0], mainId);
    EXPECT_NE(b.posters[0], mainId);
    EXPECT_EQ(b.posters[0], realB.WorkerThreadId());
    EXPECT_NE(realA.WorkerThreadId(), realB.WorkerThreadId()) << "one worker per network";
}

TEST_F(AdNetworkTest, ReportsArriveInTheOrderTheyComeDue) {
    BListener b;
    bOutcomes->loads["slow"].push_back(AdVerdict::Succeed(0.05));
    bOutcomes->loads["fast"].push_back(AdVerdict::Fail("No fill", 0.0));
    // "slow" is asked first but due last, at 0.05 s. The other two are due at 0 and keep the order
    // of their requests, so neither the request order alone nor a reversed tie gives the expected
    // list.
    networkB.Load("slow", &b);
    networkB.Load("fast", &b);
    networkB.Load("third", &b);  // due at once too: after "fast", which was asked first
    Settle();
    EXPECT_EQ(b.heard, (std::vector<std::string>{"load failed fast NoFill No fill", "loaded third", "loaded slow"}));
    EXPECT_EQ(networkB.StateOf("slow"), SimulatedAdNetworkB::UnitState::Loaded);
    EXPECT_EQ(networkB.StateOf("fast"), SimulatedAdNetworkB::UnitState::FailedToLoad);
}

TEST_F(AdNetworkTest, ASteppedClockMovesOnlyWithTheFramesSoHeadlessRunsRepeat) {
    // Each run: 20 loads with latencies of 0.2 to 1 s, stepped at 60 frames a second.
    auto run = [this] {
        // Each run builds a new network from the same options, so its random draws begin again.
        // Sharing one network between the runs would continue the draws and give another log.
        AdNetworkConfig config = AdNetworkConfig::FromOptions(0.3, 0.0, 1.0, 7);
        config.steppedClock = true;
        SimulatedAdNetworkB network(config, runtime.mainThread());
        BListener b;
        b.network = &network;
        for (int i = 0; i < 20; ++i) network.Load("u" + std::to_string(i), &b);
        std::vector<std::string> log;
        // 70 frames are about 1.17 s, longer than the greatest latency of 1 s, so all 20 reports
        // are in by the end.
        for (int frame = 0; frame < 70; ++frame) {
            // Remembers how many reports were heard before this frame's Drain; the ones added by
            // it are logged with the frame's number, as in "15 loaded u3".
            const std::size_t before = b.heard.size();
            runtime.mainThread().Drain();
            for (std::size_t k = before; k < b.heard.size(); ++k)
                log.push_back(std::to_string(frame) + " " + b.heard[k]);
            // Comes after Drain, so a report that falls due in this step runs in the next frame.
            // Advance must have the due reports handed over when it returns, or their frame would
            // vary with the worker's speed.
            network.Advance(1.0 / 60.0);
        }
        for (auto id : b.posters) EXPECT_EQ(id, network.WorkerThreadId());
        return log;
    };
    const auto first = run();
    ASSERT_EQ(first.size(), 20u);
    // A fifth of 1 s is 12 steps of 1/60 s. Frames 0 to 11 make those steps, so frame 12 is the
    // first whose Drain can find a report. stoi reads the leading number and stops at the space.
    EXPECT_GE(std::stoi(first.front()), 12) << "nothing before a fifth of the latency";
    EXPECT_EQ(run(), first) << "the same frame for every report on every run";

    AdNetworkConfig config = AdNetworkConfig::FromOptions(0.0, 0.0, 0.001, 7);
    config.steppedClock = true;
    SimulatedAdNetworkB network(config, runtime.mainThread());
    network.Load("u", nullptr);
    network.WaitIdle();  // on real time this would wait the delay out and post the report
    EXPECT_EQ(runtime.mainThread().Drain(), 0);
    // The full latency is the longest delay possible, so the report is due whatever was drawn. It
    // counts as one job for Drain even though the load had no listener.
    network.Advance(0.001);
    EXPECT_EQ(runtime.mainThread().Drain(), 1);
}

TEST_F(AdNetworkTest, ReportsToADestroyedComponentDoNotRun) {
    auto& object = world().CreateObject("Listener");
    auto& listener = object.AddComponent<BListenerComponent>();
    int aHandled = 0;
    auto rewarded = networkA.CreateRewardedAd("unit");
    // The lifetime ties this handler to the component. The lambda touches only a local counter, so
    // a call after the component's end would be counted and fail the test.
    rewarded->OnAdLoaded.Add(listener.Lifetime(), [&](const AdObject&, const EventArgs&) { ++aHandled; });
    int unowned = 0;
    rewarded->OnAdLoaded.Add([&](const AdObject&, const EventArgs&) { ++unowned; });

    // Unlike the other two registrations, this one passes no lifetime: the network has to find out
    // from the listener itself that it is a component and has been destroyed.
    networkB.Load("unit", &listener);
    rewarded->LoadAd(AdRequest{});
    networkB.Banner().Load("banner", BannerLoadOptions{[&] { ++aHandled; }, {}, listener.Lifetime()});
    // The requests are already made but nothing is delivered. From here on object and listener are
    // dead references, so the checks below read only local counters and the network's state.
    runtime.ResetWorld();  // a scene reload, before any report was handed over
    Settle();

    EXPECT_EQ(aHandled, 0);
    EXPECT_EQ(unowned, 1) << "a handler without an owner still runs";
    EXPECT_EQ(networkB.StateOf("unit"), SimulatedAdNetworkB::UnitState::Loaded) << "the network's own state moves on";
}

TEST_F(AdNetworkTest, RandomModeFillsAndFailsAtTheConfiguredRates) {
    struct Case {
        double loadFail;
        // With a rate of 0.3, about 300 of 1000 loads fail, with a standard deviation near 14.5,
        // so 50 either way is a wide margin. The rates 0 and 1 leave nothing to chance and are
        // checked exactly.
        int minFailed, maxFailed;  // of 1000
    };
    for (const Case c : {Case{0.0, 0, 0}, Case{0.3, 250, 350}, Case{1.0, 1000, 1000}}) {
        SCOPED_TRACE(c.loadFail);
        AdNetworkConfig config = AdNetworkConfig::FromOptions(c.loadFail, 0.0, 0.0, 99);
        config.steppedClock = true;
        SimulatedAdNetworkB network(config, runtime.mainThread());
        BListener b;
        for (int i = 0; i < 1000; ++i) network.Load("u" + std::to_string(i), &b);
        // With a latency of 0 the loads are due at once, so WaitIdle is enough here and the
        // stepped clock need not be advanced.
        network.WaitIdle();
        runtime.mainThread().Drain();
        int failed = 0;
        for (const auto& h : b.heard) failed += h.starts_with("load failed");
        ASSERT_EQ(b.heard.size(), 1000u);
        EXPECT_GE(failed, c.minFailed);
        EXPECT_LE(failed, c.maxFailed);
    }
    // Rates are held between 0 and 1 and the latency at 0 or more: -1 becomes 0, 7 becomes 1 and
    // -3 becomes 0.
    const auto clamped = AdNetworkConfig::FromOptions(-1.0, 7.0, -3.0, 1);
    EXPECT_EQ(clamped.loadFailRate, 0.0);
    EXPECT_EQ(clamped.showFailRate, 1.0);
    EXPECT_EQ(clamped.latencySeconds, 0.0);
}

TEST_F(AdNetworkTest, NetworkBShowFailuresNameTheirKind) {
    struct Case {
        const char* name;
        // Which steps are taken before the show. Apart from the last case, which scripts a
        // verdict, each case leaves out one step or adds the busy one, so a single reason for the
        // failure remains.
        bool initialize, load, display, busy;
        std::optional<AdVerdict> verdict;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"not initialised", false, true, true, false, {}, "show failed u NotInitialized The SDK is not initialized"},
        {"not loaded", true, false, true, false, {}, "show failed u NotReady The ad unit is not ready"},
        {"no display",
         true,
         true,
         false,
         false,
         {},
         "show failed u InternalError There is no screen to show the ad on"},
        {"another ad on screen", true, true, true, true, {}, "show failed u AlreadyShowing An ad is already showing"},
        {"player fault", true, true, true, false, AdVerdict::Fail("codec"), "show failed u VideoPlayerError codec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The network below is new for each case, so no unit state carries over; the reset does
        // the same for the presenter, which the "no display" case must not find.
        runtime.ResetWorld();
        SimulatedAdNetworkB network(ScriptedConfig(bOutcomes), runtime.mainThread());
        BListener b;
        if (c.display) {
            auto& p = world().CreateObject("Presenter").AddComponent<AdPresenter>();
            p.NetworkB = &network;
            world().Begin();
        }
        // The steps before the show get no listener, so the only thing b can hear is the answer to
        // the show of "u".
        if (c.initialize) network.Initialize("1234", false, nullptr);
        if (c.load) network.Load("u", nullptr);
        if (c.busy) network.Load("other", nullptr);
        // Delivers the initialization and the loads before the show. Otherwise the show could be
        // refused as not ready in cases meant to fail for another reason.
        network.WaitIdle();
        runtime.mainThread().Drain();
        if (c.busy) network.Show("other", nullptr);
        if (c.verdict) bOutcomes->shows["u"].push_back(*c.verdict);
        network.Show("u", &b);
        network.WaitIdle();
        runtime.mainThread().Drain();
        // Exactly one entry: a refused show reports its failure without a start before it or a
        // completion after it.
        EXPECT_EQ(b.heard, std::vector<std::string>{c.expected});
        // The presenter points to this case's network, which is destroyed at the end of the loop
        // body. In the busy case it also still has an ad on screen, which is closed while the
        // network exists.
        runtime.ResetWorld();  // before the network goes
    }
}

TEST_F(AdNetworkTest, PresenterPausesTheGameForTheAdsLengthInRealTime) {
    AdPresenter& p = AddPresenter();
    // A scale other than 1 is needed to tell a restored value from a plain reset to 1.
    world().timeScale = 0.5f;
    BListener b;
    networkB.Initialize("1234", false, nullptr);
    networkB.Load("Android_Rewarded", nullptr);
    Settle();
    networkB.Show("Android_Rewarded", &b);
    Settle();
    ASSERT_TRUE(p.Showing());
    EXPECT_TRUE(p.Rewarded());
    EXPECT_EQ(p.AdUnitId(), "Android_Rewarded");
    EXPECT_EQ(world().timeScale, 0.0f);
    const double gameTime = world().Time();
    Step(5);  // 5 of the 6 frames of 0.1 s
    EXPECT_TRUE(p.Showing());
    // Five frames take 5/60 of the 0.1 s, which leaves about 0.0167 s, one more frame. The time
    // runs down although timeScale is 0, so the presenter cannot be counting scaled time.
    EXPECT_NEAR(p.RemainingSeconds(), 0.1 - 5.0 / 60.0, 1e-4);
    EXPECT_EQ(world().Time(), gameTime) << "game time stands still";
    Step();
    EXPECT_FALSE(p.Showing());
    EXPECT_EQ(world().timeScale, 0.5f) << "the scale from before comes back";
    // The ad has left the screen, but its completion still has to pass through the worker and the
    // main thread's queue before the listener hears it.
    Settle();
    EXPECT_EQ(b.heard, (std::vector<std::string>{"start Android_Rewarded", "complete Android_Rewarded Completed"}));
    EXPECT_EQ(networkB.StateOf("Android_Rewarded"), SimulatedAdNetworkB::UnitState::NotLoaded)
        << "a unit plays once per load";
}

TEST_F(AdNetworkTest, ClosingEarlyGrantsNoRewardAndSkipsTheShow) {
    AdPresenter& p = AddPresenter();
    std::vector<std::string> aHeard;
    auto rewarded = networkA.CreateRewardedAd("r");
    rewarded->OnAdOpened.Add([&](const AdObject&, const EventArgs&) { aHeard.push_back("opened"); });
    rewarded->OnAdClosed.Add([&](const AdObject&, const EventArgs&) { aHeard.push_back("closed"); });
    rewarded->OnUserEarnedReward.Add([&](const AdObject&, const Reward& r) { aHeard.push_back("reward " + r.Type); });
    // A second ad watched to its end, for contrast. It has no opened handler, which is why
    // "opened" appears only once in the list, and its reward must come before its close.
    auto watched = networkA.CreateRewardedAd("r2");
    watched->OnUserEarnedReward.Add([&](const AdObject&, const Reward& r) { aHeard.push_back("reward " + r.Type); });
    watched->OnAdClosed.Add([&](const AdObject&, const EventArgs&) { aHeard.push_back("closed"); });
    rewarded->LoadAd(AdRequest{});
    watched->LoadAd(AdRequest{});
    Settle();

    rewarded->Show();
    Settle();
    p.Click();  // network A has no click report; nothing happens
    p.Close();
    Settle();
    watched->Show();
    PlayOut();
    EXPECT_EQ(aHeard, (std::vector<std::string>{"opened", "closed", "reward Gems", "closed"}));
    // On network A the object stays in Shown after its close, while a unit of network B returns to
    // NotLoaded and can be loaded again under the same id.
    EXPECT_EQ(networkA.StateOf(*rewarded), SimulatedAdNetworkA::AdState::Shown);

    BListener b;
    networkB.Initialize("1234", false, nullptr);
    networkB.Load("Android_Rewarded", nullptr);
    Settle();
    networkB.Show("Android_Rewarded", &b);
    Settle();
    // The same two calls as on network A, but here the click is reported, and an early close is
    // told by the Skipped state instead of a missing reward.
    p.Click();
    p.Close();
    Settle();
    EXPECT_EQ(b.heard, (std::vector<std::string>{"start Android_Rewarded", "click Android_Rewarded",
                                                 "complete Android_Rewarded Skipped"}));
}

TEST_F(AdNetworkTest, DestroyingThePresenterClosesItsAdAndFreesTheNetwork) {
    AdPresenter& p = AddPresenter();
    BListener b;
    networkB.Initialize("1234", false, nullptr);
    networkB.Load("Android_Interstitial", nullptr);
    // Loaded before the reset and shown after it: the network lives outside the world, so a loaded
    // unit outlasts the scene.
    networkB.Load("Android_Rewarded", nullptr);
    Settle();
    networkB.Show("Android_Interstitial", &b);
    Settle();
    ASSERT_TRUE(p.Showing());
    // Destroys the presenter in the middle of the ad, so p is dead from here on. The listener must
    // still hear an end, Skipped, or its owner would wait for good.
    runtime.ResetWorld();  // a scene reload
    Settle();
    EXPECT_EQ(b.heard,
              (std::vector<std::string>{"start Android_Interstitial", "complete Android_Interstitial Skipped"}));

    // If the network still counted the interrupted ad as showing, the next show would fail with
    // AlreadyShowing and this presenter would stay empty.
    AdPresenter& next = AddPresenter();
    networkB.Show("Android_Rewarded", &b);
    Settle();
    EXPECT_TRUE(next.Showing()) << "the network is free again and shows on the new scene's presenter";
}

TEST_F(AdNetworkTest, DestroyingANetworkDropsWhatIsStillDue) {
    // Declared outside the inner block, since the check comes after the network is gone and the
    // callbacks hold a reference to it.
    int ran = 0;
    {
        AdNetworkConfig config = AdNetworkConfig::FromOptions(0.0, 0.0, 1000.0, 1);  // reports far away
        SimulatedAdNetworkA network(config, runtime.mainThread());
        auto banner = network.CreateBannerView("b", AdSize::Banner(), AdPosition::Bottom);
        banner->OnAdLoaded.Add([&](const AdObject&, const EventArgs&) { ++ran; });
        banner->LoadAd(AdRequest{});
        network.Initialize([&](const InitializationStatus&) { ++ran; }, std::nullopt);
    }  // joins at once instead of waiting the reports out
    // The block ended with a load and an initialization still due. Neither may have been put in
    // the main thread's queue, where it would run after its network had been destroyed.
    EXPECT_EQ(runtime.mainThread().Drain(), 0);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace st::test
