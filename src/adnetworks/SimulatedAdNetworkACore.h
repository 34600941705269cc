#pragma once
// Inside of SimulatedAdNetworkA, shared with its ad objects: the worker, the dice, the display
// and the one-full-screen-ad-at-a-time rule. Main thread only, except the worker itself.
#include <functional>
#include <memory>
#include <string>

#include "adnetworks/AdDisplay.h"
#include "adnetworks/AdNetworkConfig.h"
#include "adnetworks/AdOutcomes.h"
#include "adnetworks/AdWorker.h"
#include "adnetworks/Recipient.h"
#include "adnetworks/SimulatedAdNetworkAObjects.h"

namespace st {

class SimulatedAdNetworkA::Core : public std::enable_shared_from_this<Core> {
public:
    Core(AdNetworkConfig config, MainThreadQueue& mainThread);

    void Initialize(std::function<void(const InitializationStatus&)> onComplete, Recipient recipient);
    template <class Ad>
    void Load(const std::shared_ptr<Ad>& ad);
    template <class Interface>
    void Show(const std::shared_ptr<SimulatedFullScreenAd<Interface>>& ad);
    void SetDisplay(AdDisplay* display);

    AdWorker& Worker() { return worker_; }
    int InitializeCalls() const { return initializeCalls_; }
    bool Presenting() const { return busy_; }

private:
    /// Runs `onMain` on the main thread after `delay`, unless the network is gone by then.
    void Report(double delay, std::function<void()> onMain);
    void FailShow(const std::shared_ptr<FullScreenAd>& ad, std::string message, double delay);
    template <class Interface>
    void Open(const std::shared_ptr<SimulatedFullScreenAd<Interface>>& ad);
    template <class Interface>
    void Finish(const std::shared_ptr<SimulatedFullScreenAd<Interface>>& ad, bool watchedToEnd);
    AdDisplay* Display() const { return display_ && !displayRecipient_.Gone() ? display_ : nullptr; }

    AdNetworkConfig config_;
    AdOutcomes outcomes_;
    AdDisplay* display_ = nullptr;
    Recipient displayRecipient_;
    bool busy_ = false;  // a full-screen ad is opening or on screen
    int initializeCalls_ = 0;
    AdWorker worker_;  // last: joined first, before the state its reports use
};

}  // namespace st
