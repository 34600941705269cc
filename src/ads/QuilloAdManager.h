#pragma once
// The ad service on ad network B, which is its own listener for everything: loads the
// interstitial and rewarded units and a bottom-centre banner when it starts, loads a unit again
// after each completed show, retries a failed load of a unit or of the banner after a growing
// wait, and reports every step to analytics and the debug log. A rewarded request is settled
// once, by the rewarded unit's own shows: the first completion (skipped too) runs onComplete; a
// failure runs onError only when no other show of the unit is still under way.
#include <functional>
#include <string>

#include "adnetworks/AdNetworkB.h"
#include "ads/AdIdentifiers.h"
#include "ads/LoadRetry.h"
#include "core/AdService.h"
#include "runtime/Component.h"

namespace st {

class QuilloAdManager : public ComponentT<QuilloAdManager>,
                        public AdService,
                        public IInitializationListener,
                        public ILoadListener,
                        public IShowListener {
public:
    // Set in the scene. The network lives for the process; it is not owned.
    AdNetworkB* NetworkB = nullptr;
    std::string GameId = ad_ids::kBGameId;
    std::string _androidAdUnitId = ad_ids::kBAndroidInterstitial;
    std::string _iOsAdUnitId = ad_ids::kBIosInterstitial;
    std::string _iOsRewardAdUnitId = ad_ids::kBIosRewarded;
    std::string _androidRewardAdUnitId = ad_ids::kBAndroidRewarded;
    std::string _androidBannerAdUnitId = ad_ids::kBAndroidBanner;
    std::string _iOsAdBannerUnitId = ad_ids::kBIosBanner;

    // State.
    std::string _adUnitId;
    std::string _bannerAdUnitId;
    std::string _rewardAdUnitId;
    std::function<void()> _onCompleteCallback;
    std::function<void()> _onErrorCallback;

    void Awake() override;  // initialises the network, picks the Android ids
    void Start() override;  // loads both units and the banner

    void showAd() override;
    void showRewardAd(std::function<void()> onComplete, std::function<void()> onError) override;

    void _loadBanner();
    void OnBannerLoaded();
    void OnBannerError(const std::string& message);

    // Network B's reports.
    void OnInitializationComplete() override;
    void OnInitializationFailed(InitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) override;
    void OnShowStart(const std::string& adUnitId) override;
    void OnShowClick(const std::string& adUnitId) override;
    void OnShowComplete(const std::string& adUnitId, ShowCompletionState state) override;
    void OnShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) override;

protected:
    /// The start's loads of both units, with their debug lines and one "LoadAd" event.
    void LoadUnits();

private:
    /// A retry's load of one unit, with its debug line and its "LoadAd" event.
    void LoadUnit(const std::string& adUnitId);
    /// The retry of the interstitial or the rewarded unit; none for another unit.
    LoadRetry* RetryOf(const std::string& adUnitId);
    /// A show of the rewarded unit has been reported complete or failed.
    void EndRewardedShow();
    void SettleStoredPair(bool completed);

    bool _rewardedShowPending = false;  // the stored pair waits for the rewarded unit's show
    int _rewardedShowsUnderWay = 0;     // rewarded shows asked for and not yet reported on
    LoadRetry _interstitialRetry;
    LoadRetry _rewardedRetry;
    LoadRetry _bannerRetry;
};

}  // namespace st
