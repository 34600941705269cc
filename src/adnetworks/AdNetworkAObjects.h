#pragma once
// The ad objects of simulated ad network A: rewarded ads, interstitials and banner views for an
// ad unit id, each raising its events on the main thread and naming itself as the sender.
// Objects are made by AdNetworkA and do nothing once it is gone.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adnetworks/AdSimulation.h"
#include "runtime/Debug.h"

namespace st {

class AdNetworkACore;
class AdObject;

/// A load request; this network takes no options.
struct AdRequest {};

struct EventArgs {};

class LoadAdError {
public:
    explicit LoadAdError(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

class AdError {
public:
    explicit AdError(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

struct InitializationStatus {};

struct AdSize {
    int width;
    int height;
    static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

/// An event of one ad object. A handler added with an owner is skipped once that scene object
/// or component is gone; an exception escaping a handler is logged and the others still run.
template <class Args>
class AdEvent {
public:
    using Handler = std::function<void(const AdObject& sender, const Args& args)>;

    void Add(Handler handler) { handlers_.push_back({std::move(handler), Recipient{}}); }
    void Add(LifeToken owner, Handler handler) {
        handlers_.push_back({std::move(handler), Recipient(std::move(owner))});
    }

private:
    friend class AdNetworkACore;
    struct Entry {
        Handler handler;
        Recipient recipient;
    };
    void Raise(const AdObject& sender, const Args& args) const {
        const auto entries = handlers_;  // a handler may add handlers
        for (const auto& e : entries) {
            if (e.recipient.Gone() || !e.handler) continue;
            try {
                e.handler(sender, args);
            } catch (const std::exception& ex) {
                Debug::Log(std::string("Exception in an ad event handler: ") + ex.what());
            } catch (...) {
                Debug::Log("Exception in an ad event handler");
            }
        }
    }
    std::vector<Entry> handlers_;
};

class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    enum class State { Created, Loading, Loaded, FailedToLoad, Showing, Shown };

    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    const std::string& AdUnitId() const { return adUnitId_; }
    /// Main thread. The outcome comes as OnAdLoaded or OnAdFailedToLoad; ignored while a
    /// load is under way or the ad is on screen.
    void LoadAd(const AdRequest& request);
    /// Where the object is now (tests and the renderer).
    State GetState() const { return state_; }

    AdEvent<EventArgs> OnAdLoaded;
    AdEvent<LoadAdError> OnAdFailedToLoad;
    AdEvent<EventArgs> OnAdOpened;
    AdEvent<EventArgs> OnAdClosed;

protected:
    AdObject(std::weak_ptr<AdNetworkACore> network, std::string adUnitId)
        : network_(std::move(network)), adUnitId_(std::move(adUnitId)) {}
    std::shared_ptr<AdNetworkACore> Network() const { return network_.lock(); }

private:
    friend class AdNetworkACore;
    std::weak_ptr<AdNetworkACore> network_;
    std::string adUnitId_;
    State state_ = State::Created;
};

/// An interstitial or a rewarded ad: shown once, full screen, on the scene's display.
class FullScreenAd : public AdObject {
public:
    bool IsLoaded() const { return GetState() == State::Loaded; }
    /// Main thread. Opens it after a latency (OnAdOpened), or reports OnAdFailedToShow.
    void Show();
    bool IsRewarded() const { return rewarded_; }

    AdEvent<AdError> OnAdFailedToShow;

protected:
    FullScreenAd(std::weak_ptr<AdNetworkACore> network, std::string adUnitId, bool rewarded)
        : AdObject(std::move(network), std::move(adUnitId)), rewarded_(rewarded) {}

private:
    bool rewarded_;
};

class InterstitialAd final : public FullScreenAd {
public:
    InterstitialAd(std::weak_ptr<AdNetworkACore> network, std::string adUnitId)
        : FullScreenAd(std::move(network), std::move(adUnitId), false) {}
};

/// Grants its reward (OnUserEarnedReward) when watched to the end, before it closes.
class RewardedAd final : public FullScreenAd {
public:
    RewardedAd(std::weak_ptr<AdNetworkACore> network, std::string adUnitId)
        : FullScreenAd(std::move(network), std::move(adUnitId), true) {}

    AdEvent<Reward> OnUserEarnedReward;
};

/// Goes on screen by itself once loaded and stays there.
class BannerView final : public AdObject {
public:
    BannerView(std::weak_ptr<AdNetworkACore> network, std::string adUnitId, AdSize size, AdPosition position)
        : AdObject(std::move(network), std::move(adUnitId)), size_(size), position_(position) {}

    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }
    bool IsVisible() const { return GetState() == State::Loaded; }

private:
    AdSize size_;
    AdPosition position_;
};

}  // namespace st
