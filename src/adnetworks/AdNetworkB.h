#pragma once
// Simulated ad network B: initialise with a game id, a test-mode flag and a listener, then load
// and show ad units by id with listeners, and put a banner unit on screen. Loads and shows
// complete after a latency and fill or fail as configured; every report is timed on the
// network's worker thread and handed to the main thread, where listeners hear it in the order
// reported. Lives for the process; the main-thread queue must outlive it.
#include <memory>
#include <string>
#include <thread>

#include "adnetworks/AdNetworkBTypes.h"
#include "adnetworks/AdNetworkConfig.h"

namespace st {

class AdDisplay;
class AdNetworkBCore;
class MainThreadQueue;

class AdNetworkB {
public:
    enum class UnitState { NotLoaded, Loading, Loaded, FailedToLoad, Showing };

    AdNetworkB(AdNetworkConfig config, MainThreadQueue& mainThread);
    /// Joins the worker; reports still due are dropped.
    ~AdNetworkB();
    AdNetworkB(const AdNetworkB&) = delete;
    AdNetworkB& operator=(const AdNetworkB&) = delete;

    // Main thread, all of them.
    void Initialize(std::string gameId, bool testMode, IInitializationListener* listener);
    void Load(std::string adUnitId, ILoadListener* listener);
    /// A unit plays once per load; the end comes as a completion, skipped or completed.
    void Show(std::string adUnitId, IShowListener* listener);

    class BannerControl {
    public:
        void SetPosition(BannerPosition position);
        void Load(std::string adUnitId, BannerLoadOptions options);
        /// Puts a loaded banner unit on screen; an unloaded one is ignored.
        void Show(std::string adUnitId);
        void Hide();
        BannerPosition Position() const;
        /// The unit on screen, empty when none.
        const std::string& Visible() const;

    private:
        friend class AdNetworkB;
        AdNetworkBCore* core_ = nullptr;
    };
    BannerControl& Banner() { return banner_; }

    /// Where full-screen ads go; a scene object or component display is dropped once destroyed.
    void SetDisplay(AdDisplay* display);

    // Diagnostics (tests, the run report, the renderer).
    UnitState StateOf(const std::string& adUnitId) const;
    int InitializeCalls() const;
    /// The flag of the latest Initialize.
    bool TestMode() const;
    /// With a stepped clock: moves the network's time on (once a frame, by the frame's time)
    /// and returns once every report then due is on the main-thread queue.
    void Advance(double seconds);
    /// Blocks until the worker has posted every report requested so far (with a stepped
    /// clock, every report due by now).
    void WaitIdle();
    std::thread::id WorkerThreadId() const;
    std::thread::id LastReportThread() const;

private:
    std::shared_ptr<AdNetworkBCore> core_;
    BannerControl banner_;
};

}  // namespace st
