#pragma once
// Simulated ad network B. Loads and shows complete after a latency and fill or fail as
// configured; every report is timed on the network's worker thread and handed to the main
// thread. Full-screen ads play on the display it is given, one at a time. Lives for the
// process; the main-thread queue must outlive it.
#include <memory>
#include <string>
#include <thread>

#include "adnetworks/AdDisplay.h"
#include "adnetworks/AdNetworkB.h"
#include "adnetworks/AdNetworkConfig.h"

namespace st {

class MainThreadQueue;

class SimulatedAdNetworkB final : public AdNetworkB, public FullScreenAdSource {
    class Core;

public:
    enum class UnitState { NotLoaded, Loading, Loaded, FailedToLoad, Showing };

    /// The banner, with what is on screen.
    class SimulatedBanner final : public BannerControl {
    public:
        void SetPosition(BannerPosition position) override;
        void Load(std::string adUnitId, BannerLoadOptions options) override;
        void Show(std::string adUnitId) override;
        void Hide() override;
        BannerPosition Position() const;
        /// The unit on screen, empty when none.
        const std::string& Visible() const;

    private:
        friend class SimulatedAdNetworkB;
        Core* core_ = nullptr;
    };

    SimulatedAdNetworkB(AdNetworkConfig config, MainThreadQueue& mainThread);
    /// Joins the worker; reports still due are dropped.
    ~SimulatedAdNetworkB() override;
    SimulatedAdNetworkB(const SimulatedAdNetworkB&) = delete;
    SimulatedAdNetworkB& operator=(const SimulatedAdNetworkB&) = delete;

    void Initialize(std::string gameId, bool testMode, IInitializationListener* listener) override;
    void Load(std::string adUnitId, ILoadListener* listener) override;
    void Show(std::string adUnitId, IShowListener* listener) override;
    SimulatedBanner& Banner() override { return banner_; }

    void SetDisplay(AdDisplay* display) override;

    // Diagnostics (tests, the run report, the renderer).
    UnitState StateOf(const std::string& adUnitId) const;
    int InitializeCalls() const;
    /// A full-screen ad is opening or on screen (main thread).
    bool Presenting() const;
    /// The flag of the latest Initialize.
    bool TestMode() const;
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
    SimulatedBanner banner_;
};

}  // namespace st
