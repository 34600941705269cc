#pragma once
// The ad objects that simulated network A makes: the interface, plus what the simulation keeps
// on each (its unit, its state, the network behind it). Main thread only.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "adnetworks/AdNetworkAObjects.h"
#include "adnetworks/SimulatedAdNetworkA.h"

namespace st {

/// The part every simulated object shares; the network reads and moves `state`.
class SimulatedAd {
public:
    using State = SimulatedAdNetworkA::AdState;

    SimulatedAd(std::weak_ptr<SimulatedAdNetworkA::Core> network, std::string adUnitId)
        : network_(std::move(network)), adUnitId_(std::move(adUnitId)) {}
    virtual ~SimulatedAd() = default;

    State state = State::Created;

protected:
    std::shared_ptr<SimulatedAdNetworkA::Core> Network() const { return network_.lock(); }

    std::weak_ptr<SimulatedAdNetworkA::Core> network_;
    std::string adUnitId_;
};

/// `Interface` is InterstitialAd or RewardedAd.
template <class Interface>
class SimulatedFullScreenAd final : public Interface,
                                    public SimulatedAd,
                                    public std::enable_shared_from_this<SimulatedFullScreenAd<Interface>> {
public:
    static constexpr bool kRewarded = std::is_same_v<Interface, RewardedAd>;
    using SimulatedAd::SimulatedAd;

    const std::string& AdUnitId() const override { return adUnitId_; }
    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return state == State::Loaded; }
    void Show() override;
};

class SimulatedBannerView final : public BannerView,
                                  public SimulatedAd,
                                  public std::enable_shared_from_this<SimulatedBannerView> {
public:
    SimulatedBannerView(std::weak_ptr<SimulatedAdNetworkA::Core> network, std::string adUnitId, AdSize size,
                        AdPosition position)
        : SimulatedAd(std::move(network), std::move(adUnitId)), size_(size), position_(position) {}

    const std::string& AdUnitId() const override { return adUnitId_; }
    void LoadAd(const AdRequest& request) override;
    AdSize Size() const override { return size_; }
    AdPosition Position() const override { return position_; }

private:
    AdSize size_;
    AdPosition position_;
};

}  // namespace st
