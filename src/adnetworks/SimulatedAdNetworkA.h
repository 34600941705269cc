#pragma once
// Simulated ad network A. Loads and shows complete after a latency and fill or fail as
// configured; every report is timed on the network's worker thread and handed to the main
// thread. Full-screen ads play on the display it is given, one at a time. Lives for the
// process; the main-thread queue must outlive it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "adnetworks/AdDisplay.h"
#include "adnetworks/AdNetworkA.h"
#include "adnetworks/AdNetworkConfig.h"

namespace st {

class MainThreadQueue;

class SimulatedAdNetworkA final : public AdNetworkA, public FullScreenAdSource {
public:
    /// Where an ad object is in its life. A load is ignored while one is under way or the ad is
    /// on screen; a full-screen ad plays once per load.
    enum class AdState { Created, Loading, Loaded, FailedToLoad, Showing, Shown };
    /// The inside, shared with the ad objects and the reports in flight so that they can tell
    /// the network has gone.
    class Core;

    SimulatedAdNetworkA(AdNetworkConfig config, MainThreadQueue& mainThread);
    /// Joins the worker; reports still due are dropped, and objects it made do nothing from now on.
    ~SimulatedAdNetworkA() override;
    SimulatedAdNetworkA(const SimulatedAdNetworkA&) = delete;
    SimulatedAdNetworkA& operator=(const SimulatedAdNetworkA&) = delete;

    void Initialize(std::function<void(const InitializationStatus&)> onComplete,
                    std::optional<LifeToken> owner) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string adUnitId) override;
    std::shared_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size, AdPosition position) override;

    void SetDisplay(AdDisplay* display) override;

    // Diagnostics (tests, the run report, the renderer).
    /// Created for an object that no simulated network A made.
    AdState StateOf(const AdObject& ad) const;
    bool IsOnScreen(const BannerView& banner) const { return StateOf(banner) == AdState::Loaded; }
    int InitializeCalls() const;
    /// A full-screen ad is opening or on screen (main thread).
    bool Presenting() const;
    /// With a stepped clock: moves the network's time on (once a frame, by the frame's time)
    /// and returns once every report then due is on the main-thread queue.
    void Advance(double seconds);
    /// Blocks until the worker has posted every report requested so far (with a stepped
    /// clock, every report due by now).
    void WaitIdle();
    /// As WaitIdle, but a stepped clock first moves on to the last report requested.
    void AdvanceUntilIdle();
    std::thread::id WorkerThreadId() const;
    std::thread::id LastReportThread() const;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace st
