#pragma once
// Ad network A as its SDK offers it: initialise once with a completion callback, then make
// rewarded ads, interstitials and banner views for ad unit ids and load them with a request.
// Every event is raised on the main thread, in the order the network reported them.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "adnetworks/AdNetworkAObjects.h"
#include "runtime/Lifetime.h"

namespace st {

class AdNetworkA {
public:
    virtual ~AdNetworkA() = default;

    /// Main thread. `onComplete` runs once the SDK is ready, unless `owner` has gone by then.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete,
                            std::optional<LifeToken> owner) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string adUnitId) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size, AdPosition position) = 0;

protected:
    /// Implementations raise the events of the ad objects they made.
    template <class Args>
    static void Raise(const AdEvent<Args>& event, const AdObject& sender, const Args& args) {
        event.Raise(sender, args);
    }
};

}  // namespace st
