#pragma once
// Inside of AdNetworkA, shared with its ad objects: the worker, the dice, the display and the
// one-full-screen-ad-at-a-time rule. Main thread only, except the worker itself.
#include <functional>
#include <memory>

#include "adnetworks/AdDisplay.h"
#include "adnetworks/AdNetworkAObjects.h"
#include "adnetworks/AdNetworkConfig.h"
#include "adnetworks/AdSimulation.h"

namespace st {

class AdNetworkACore : public std::enable_shared_from_this<AdNetworkACore> {
public:
    AdNetworkACore(AdNetworkConfig config, MainThreadQueue& mainThread);

    void Initialize(std::function<void(const InitializationStatus&)> onComplete, Recipient recipient);
    void Load(const std::shared_ptr<AdObject>& ad);
    void Show(const std::shared_ptr<FullScreenAd>& ad);
    void SetDisplay(AdDisplay* display);

    AdWorker& Worker() { return worker_; }
    int InitializeCalls() const { return initializeCalls_; }

private:
    /// Runs `onMain` on the main thread after `delay`, unless the network is gone by then.
    void Report(double delay, std::function<void()> onMain);
    void FailShow(const std::shared_ptr<FullScreenAd>& ad, std::string message, double delay);
    void Open(const std::shared_ptr<FullScreenAd>& ad);
    void Finish(const std::shared_ptr<FullScreenAd>& ad, bool watchedToEnd);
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
