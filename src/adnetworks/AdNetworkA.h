#pragma once
// Simulated ad network A: initialise with a completion callback, then make rewarded ads,
// interstitials and banner views for ad unit ids and load them with a request. Loads and shows
// complete after a latency and fill or fail as configured; every report is timed on the
// network's worker thread and handed to the main thread, where the events are raised in the
// order reported. Lives for the process; the main-thread queue must outlive it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "adnetworks/AdNetworkAObjects.h"
#include "adnetworks/AdNetworkConfig.h"
#include "runtime/Lifetime.h"

namespace st {

class AdDisplay;
class MainThreadQueue;

class AdNetworkA {
public:
    AdNetworkA(AdNetworkConfig config, MainThreadQueue& mainThread);
    /// Joins the worker; reports still due are dropped, and objects it made do nothing from now on.
    ~AdNetworkA();
    AdNetworkA(const AdNetworkA&) = delete;
    AdNetworkA& operator=(const AdNetworkA&) = delete;

    /// Main thread. `onComplete` runs once the SDK is ready, unless `owner` has gone by then.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete,
                    std::optional<LifeToken> owner = std::nullopt);
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId);
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string adUnitId);
    std::shared_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size, AdPosition position);

    /// Main thread. Where full-screen ads go; a scene object or component display is dropped
    /// once destroyed.
    void SetDisplay(AdDisplay* display);

    // Diagnostics (tests, the run report, the renderer).
    int InitializeCalls() const;
    /// With a stepped clock: moves the network's time on (once a frame, by the frame's time)
    /// and returns once every report then due is on the main-thread queue.
    void Advance(double seconds);
    /// Blocks until the worker has posted every report requested so far (with a stepped
    /// clock, every report due by now).
    void WaitIdle();
    std::thread::id WorkerThreadId() const;
    std::thread::id LastReportThread() const;

private:
    std::shared_ptr<AdNetworkACore> core_;
};

}  // namespace st
