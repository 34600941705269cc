#pragma once
// The ad objects of ad network A, as the ad managers use them: rewarded ads, interstitials and
// banner views for an ad unit id, each raising its events on the main thread and naming itself
// as the sender. The network makes them; once it is gone they do nothing.
#include <string>

#include "adnetworks/AdEvent.h"
#include "adnetworks/AdNetworkATypes.h"

namespace st {

class AdObject {
public:
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    virtual const std::string& AdUnitId() const = 0;
    /// Main thread. The outcome comes as OnAdLoaded or OnAdFailedToLoad.
    virtual void LoadAd(const AdRequest& request) = 0;

    AdEvent<EventArgs> OnAdLoaded;
    AdEvent<LoadAdError> OnAdFailedToLoad;
    AdEvent<EventArgs> OnAdOpened;
    AdEvent<EventArgs> OnAdClosed;

protected:
    AdObject() = default;
};

/// An interstitial or a rewarded ad: shown once per load, full screen.
class FullScreenAd : public AdObject {
public:
    virtual bool IsLoaded() const = 0;
    /// Main thread. Opens it (OnAdOpened, later OnAdClosed), or reports OnAdFailedToShow.
    virtual void Show() = 0;

    AdEvent<AdError> OnAdFailedToShow;
};

class InterstitialAd : public FullScreenAd {};

/// Grants its reward (OnUserEarnedReward) when watched to the end, before it closes.
class RewardedAd : public FullScreenAd {
public:
    AdEvent<Reward> OnUserEarnedReward;
};

/// Goes on screen by itself once loaded and stays there.
class BannerView : public AdObject {
public:
    virtual AdSize Size() const = 0;
    virtual AdPosition Position() const = 0;
};

}  // namespace st
