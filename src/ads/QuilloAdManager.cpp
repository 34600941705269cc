/*
 * Turns the network's reports into the next requests: a load report resets or starts that unit's
 * LoadRetry, and a completed show loads its unit again. Awake has to run before Start, since the
 * unit ids in use are empty until it copies them. Rewarded shows share a stored callback pair, a
 * pending flag and a count of shows under way; together these decide which report settles a
 * request.
 */
#include "ads/QuilloAdManager.h"

#include <utility>

#include "ads/AdAnalytics.h"
#include "ads/AdCallback.h"
#include "core/LogsManager.h"
#include "runtime/Debug.h"

namespace st {

void QuilloAdManager::Awake() {
    if (!NetworkB) {
        Debug::Log("QuilloAdManager: no ad network is set");
        return;
    }
    NetworkB->Initialize(GameId, false, this);
    // Copied at Awake, so ids set in the scene or by a derived constructor are the ones used;
    // later changes to the Android fields have no effect.
    _adUnitId = _androidAdUnitId;
    _bannerAdUnitId = _androidBannerAdUnitId;
    _rewardAdUnitId = _androidRewardAdUnitId;
}

void QuilloAdManager::Start() {
    if (!NetworkB) return;
    LoadUnits();
    _loadBanner();
}

void QuilloAdManager::LoadUnits() {
    Debug::Log("Loading Ad: " + _adUnitId);
    Debug::Log("Loading Rewarded Ad: " + _rewardAdUnitId);
    LogsManager::LogEvent("LoadAd", AdTypeParams("interstitial"));
    NetworkB->Load(_adUnitId, this);
    NetworkB->Load(_rewardAdUnitId, this);
}

void QuilloAdManager::LoadUnit(const std::string& adUnitId) {
    Debug::Log((adUnitId == _rewardAdUnitId ? "Loading Rewarded Ad: " : "Loading Ad: ") + adUnitId);
    LogsManager::LogEvent("LoadAd", AdTypeParams("interstitial"));
    NetworkB->Load(adUnitId, this);
}

// Separate retries keep one unit's failures from lengthening the other's wait. Callers must expect
// null, which makes them ignore the report of an unknown unit.
LoadRetry* QuilloAdManager::RetryOf(const std::string& adUnitId) {
    if (adUnitId == _adUnitId) return &_interstitialRetry;
    if (adUnitId == _rewardAdUnitId) return &_rewardedRetry;
    return nullptr;
}

// Serves both the first load and each retry, so the position and the callbacks are set anew every
// time.
void QuilloAdManager::_loadBanner() {
    Debug::Log("Banner set position");
    NetworkB->Banner().SetPosition(BannerPosition::BottomCenter);
    BannerLoadOptions options;
    options.loadCallback = [this] { OnBannerLoaded(); };
    options.errorCallback = [this](const std::string& message) { OnBannerError(message); };
    // Both callbacks capture `this`, so the component's lifetime token goes along with them.
    options.owner = Lifetime();
    Debug::Log("Banner load with id: " + _bannerAdUnitId);
    NetworkB->Banner().Load(_bannerAdUnitId, std::move(options));
}

void QuilloAdManager::OnBannerLoaded() {
    Debug::Log("Banner loaded");
    // Showing from the load report means that a banner which needed retries is shown too.
    _bannerRetry.Loaded();
    NetworkB->Banner().Show(_bannerAdUnitId);
}

void QuilloAdManager::OnBannerError(const std::string& message) {
    Debug::Log("Banner Error: " + message);
    // Failures in a row wait 2, 4, 8, 16, 32 and then 60 seconds, until a load succeeds.
    _bannerRetry.Failed(*this, [this] { _loadBanner(); });
}

void QuilloAdManager::showAd() {
    Debug::Log("TRELKA_DEBUG: Showing Ad: " + _adUnitId);
    LogsManager::LogEvent("ShowAd", AdTypeParams("interstitial"));
    if (NetworkB) NetworkB->Show(_adUnitId, this);
}

void QuilloAdManager::showRewardAd(std::function<void()> onComplete, std::function<void()> onError) {
    Debug::Log("TRELKA_DEBUG: Showing Rewarded Ad: " + _rewardAdUnitId);
    LogsManager::LogEvent("ShowRewardedAd", AdTypeParams("interstitial"));
    // With no network the request ends here: nothing is stored and neither callback runs.
    if (!NetworkB) return;
    NetworkB->Show(_rewardAdUnitId, this);
    ++_rewardedShowsUnderWay;
    // A second request made before the first is settled replaces the stored pair, so only the
    // newest callbacks can run, while the count keeps track of both shows.
    _onCompleteCallback = std::move(onComplete);
    _onErrorCallback = std::move(onError);
    _rewardedShowPending = true;
}

// Called before the settling in both reports, so OnShowFailure tests a count from which the
// reported show is already gone.
void QuilloAdManager::EndRewardedShow() {
    // A stray report of the unit (one not asked for here) must not go below zero.
    if (_rewardedShowsUnderWay > 0) --_rewardedShowsUnderWay;
}

void QuilloAdManager::SettleStoredPair(bool completed) {
    // Both go before either runs: a callback may well ask for the next rewarded ad.
    _rewardedShowPending = false;
    // The exchange leaves the members empty, so a pair that the running callback stores through
    // showRewardAd is not wiped afterwards.
    auto onComplete = std::exchange(_onCompleteCallback, {});
    auto onError = std::exchange(_onErrorCallback, {});
    // A completion without an onComplete runs nothing; the second test keeps it from falling into
    // the error branch.
    if (completed && onComplete) {
        Debug::Log("execute callback");
        RunAdCallback(onComplete);
    } else if (!completed) {
        RunAdCallback(onError);
    }
}

void QuilloAdManager::OnInitializationComplete() {
    LogsManager::LogEvent("AdsInitializationComplete");
    Debug::Log("TRELKA_DEBUG: Quillo Ads initialization complete.");
}

void QuilloAdManager::OnInitializationFailed(InitializationError error, const std::string& message) {
    const std::string kind(ErrorName(error));
    LogsManager::LogEvent("AdsInitializationFailed", AnalyticsParams{{"error", kind}});
    Debug::Log("TRELKA_DEBUG: Quillo Ads Initialization Failed: " + kind + " - " + message);
}

void QuilloAdManager::OnAdLoaded(const std::string& adUnitId) {
    LogsManager::LogEvent("AdLoaded", AdTypeParams("interstitial"));
    Debug::Log("TRELKA_DEBUG: AD loaded " + adUnitId);
    if (LoadRetry* retry = RetryOf(adUnitId)) retry->Loaded();
}

void QuilloAdManager::OnAdFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) {
    LogsManager::LogEvent("AdFailedToLoad", AdErrorParams("interstitial", message));
    Debug::Log("TRELKA_DEBUG: Error loading Ad Unit: " + adUnitId + " - " + std::string(ErrorName(error)) + " - " +
               message);
    // The id is captured by value, because the retry runs long after this call's reference has
    // ended.
    if (LoadRetry* retry = RetryOf(adUnitId)) retry->Failed(*this, [this, adUnitId] { LoadUnit(adUnitId); });
}

void QuilloAdManager::OnShowStart(const std::string& adUnitId) { Debug::Log("showing ad " + adUnitId); }

void QuilloAdManager::OnShowClick(const std::string& adUnitId) { Debug::Log("ad click " + adUnitId); }

void QuilloAdManager::OnShowComplete(const std::string& adUnitId, ShowCompletionState) {
    Debug::Log("ad complete " + adUnitId);
    // Either unit is reloaded, and before the settling, so the next ad is already requested when
    // onComplete runs.
    if (NetworkB) NetworkB->Load(adUnitId, this);
    if (adUnitId != _rewardAdUnitId) return;
    EndRewardedShow();
    // Skipped or completed alike: skipping is the player's choice, not a fault.
    if (_rewardedShowPending) SettleStoredPair(true);
}

// Two quick taps show how the count works: it stands at 2, the second show fails and leaves 1, so
// the pair stays pending. If the first then completes, onComplete runs; if it fails too, the count
// reaches 0 and onError runs.
void QuilloAdManager::OnShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) {
    const std::string kind(ErrorName(error));
    LogsManager::LogEvent("AdShowFailure", AdErrorParams("interstitial", kind));
    Debug::Log("TRELKA_DEBUG: Error showing Ad Unit " + adUnitId + ": " + kind + " - " + message);
    if (adUnitId != _rewardAdUnitId) return;
    EndRewardedShow();
    // A second tap while the first ad opens fails as "already showing"; the first still plays
    // and must be the one to settle the request.
    if (_rewardedShowPending && _rewardedShowsUnderWay == 0) SettleStoredPair(false);
}

}  // namespace st
