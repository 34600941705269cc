#pragma once
// The ad service on ad network A: loads a rewarded ad, an interstitial and a bottom banner when
// it starts, loads a fresh rewarded ad or interstitial each time one closes, retries a failed
// load of any of the three after a growing wait, and reports every step to analytics and the
// debug log. A rewarded request is settled once, by its own shows: the reward runs onComplete; a
// failure to show runs onError only when no other show of the request is still under way.
#include <functional>
#include <memory>
#include <string>

#include "adnetworks/AdNetworkA.h"
#include "ads/AdIdentifiers.h"
#include "ads/LoadRetry.h"
#include "core/AdService.h"
#include "runtime/Component.h"

namespace st {

class AdManager : public ComponentT<AdManager>, public AdService {
public:
    // Set in the scene. The network lives for the process; it is not owned.
    AdNetworkA* NetworkA = nullptr;
    std::string _androidAdUnitId = ad_ids::kAAndroidInterstitial;
    std::string _iOsAdUnitId = ad_ids::kAIosInterstitial;
    std::string _iOsRewardAdUnitId = ad_ids::kAIosRewarded;
    std::string _androidRewardAdUnitId = ad_ids::kAAndroidRewarded;
    std::string _androidBannerAdUnitId = ad_ids::kAAndroidBanner;
    std::string _iOsAdBannerUnitId = ad_ids::kAIosBanner;

    // State.
    std::string _adUnitId;
    std::string _bannerAdUnitId;
    std::string _rewardAdUnitId;
    std::function<void()> _onCompleteCallback;
    std::function<void()> _onErrorCallback;
    std::shared_ptr<BannerView> _bannerView;
    std::shared_ptr<RewardedAd> _rewardedAd;
    std::shared_ptr<InterstitialAd> _interstitialAd;

    void Awake() override;  // initialises the network, picks the Android ids
    void Start() override;  // loads the three formats

    void showAd() override;
    void showRewardAd(std::function<void()> onComplete, std::function<void()> onError) override;

    void _loadRewarded();
    void _loadInterstitial();
    /// Creates the banner view at the first call; every call loads it.
    void _loadBanner();
    /// "banner", "rewarded", "interstitial", or "unknown" for an object no longer held.
    std::string _getTypeFromObject(const AdObject& sender) const;

    // Network A's events.
    void HandleOnAdLoaded(const AdObject& sender, const EventArgs& args);
    void HandleOnAdFailedToLoad(const AdObject& sender, const LoadAdError& args);
    void HandleAdFailedToShow(const AdObject& sender, const AdError& args);
    void HandleOnAdOpened(const AdObject& sender, const EventArgs& args);
    void HandleOnAdClosed(const AdObject& sender, const EventArgs& args);
    void HandleUserEarnedReward(const AdObject& sender, const Reward& args);

private:
    template <class Ad>
    void SubscribeCommon(Ad& ad);
    /// Whether the stored pair waits for a report from `sender`.
    bool AwaitsReportFrom(const AdObject& sender) const;
    /// A show of the stored pair's ad has failed or closed.
    void EndRewardedShow();
    void SettleStoredPair(bool completed);
    /// The retry of the current object `sender`, or none for one no longer held.
    LoadRetry* RetryOf(const AdObject& sender);

    std::weak_ptr<RewardedAd> _rewardedShow;  // the ad whose show the stored pair belongs to
    int _rewardedShowsUnderWay = 0;           // its shows asked for and not yet failed or closed
    LoadRetry _rewardedRetry;
    LoadRetry _interstitialRetry;
    LoadRetry _bannerRetry;
};

}  // namespace st
