/*
 * Drives three ad formats on one network and turns its reports into analytics events, retries and
 * the caller's callbacks. Awake sets the unit ids, Start loads with them, and each load subscribes
 * its handlers before asking for the ad. Handlers tell the formats apart by comparing the sender's
 * address with the held pointers. A rewarded request is matched through the separate
 * _rewardedShow, because a close replaces _rewardedAd while the reward may still be on its way.
 */
#include "ads/AdManager.h"

#include <charconv>
#include <utility>

#include "ads/AdAnalytics.h"
#include "ads/AdCallback.h"
#include "core/LogsManager.h"
#include "runtime/Charconv.h"
#include "runtime/Debug.h"

namespace st {

namespace {

/// Ten as "10", two and a half as "2.5": the shortest text that reads back the same.
std::string DecimalText(double value) {
    // The longest double written without an exponent takes fewer than 350 characters, so 400 are
    // enough. The text has no terminating zero, hence the string is built from the range up to
    // result.ptr.
    char text[400];
    const auto result = ToChars(text, text + sizeof text, value, true);
    return result.ec == std::errc{} ? std::string(text, result.ptr) : std::string("0");
}

}  // namespace

void AdManager::Awake() {
    if (!NetworkA) {
        Debug::Log("AdManager: no ad network is set");
        return;
    }
    NetworkA->Initialize([](const InitializationStatus&) { LogsManager::LogEvent("AdsInitializationComplete"); },
                         Lifetime());
    // Copied here because Start's loads read these three. Without a network they stay empty, and
    // Start loads nothing.
    _adUnitId = _androidAdUnitId;
    _bannerAdUnitId = _androidBannerAdUnitId;
    _rewardAdUnitId = _androidRewardAdUnitId;
}

void AdManager::Start() {
    // The load methods use NetworkA without a check of their own, so this test has to come first.
    if (!NetworkA) return;
    _loadRewarded();
    _loadInterstitial();
    _loadBanner();
}

template <class Ad>
void AdManager::SubscribeCommon(Ad& ad) {
    // The handlers capture a bare this, so each is registered together with the component's life
    // token.
    const LifeToken life = Lifetime();
    ad.OnAdLoaded.Add(life, [this](const AdObject& s, const EventArgs& a) { HandleOnAdLoaded(s, a); });
    ad.OnAdFailedToLoad.Add(life, [this](const AdObject& s, const LoadAdError& a) { HandleOnAdFailedToLoad(s, a); });
    ad.OnAdOpened.Add(life, [this](const AdObject& s, const EventArgs& a) { HandleOnAdOpened(s, a); });
    ad.OnAdClosed.Add(life, [this](const AdObject& s, const EventArgs& a) { HandleOnAdClosed(s, a); });
}

void AdManager::_loadRewarded() {
    LogsManager::LogEvent("LoadAd", AdTypeParams("rewarded"));
    Debug::Log("Load rewarded ad with id " + _rewardAdUnitId);
    // The new ad takes the member's place before LoadAd, since the handlers recognise the current
    // ad by this pointer. A report from the ad it replaces is then typed "unknown" and starts no
    // retry.
    _rewardedAd = NetworkA->CreateRewardedAd(_rewardAdUnitId);
    SubscribeCommon(*_rewardedAd);
    const LifeToken life = Lifetime();
    _rewardedAd->OnUserEarnedReward.Add(life,
                                        [this](const AdObject& s, const Reward& a) { HandleUserEarnedReward(s, a); });
    _rewardedAd->OnAdFailedToShow.Add(life,
                                      [this](const AdObject& s, const AdError& a) { HandleAdFailedToShow(s, a); });
    _rewardedAd->LoadAd(AdRequest{});
}

void AdManager::_loadInterstitial() {
    LogsManager::LogEvent("LoadAd", AdTypeParams("interstitial"));
    Debug::Log("Load interstitial ad with id " + _adUnitId);
    _interstitialAd = NetworkA->CreateInterstitialAd(_adUnitId);
    SubscribeCommon(*_interstitialAd);
    _interstitialAd->OnAdFailedToShow.Add(Lifetime(),
                                          [this](const AdObject& s, const AdError& a) { HandleAdFailedToShow(s, a); });
    _interstitialAd->LoadAd(AdRequest{});
}

void AdManager::_loadBanner() {
    LogsManager::LogEvent("LoadAd", AdTypeParams("banner"));
    Debug::Log("Load banner with id " + _bannerAdUnitId);
    // A retry loads the same view again: the banner is made once.
    if (!_bannerView) {
        _bannerView = NetworkA->CreateBannerView(_bannerAdUnitId, AdSize::Banner(), AdPosition::Bottom);
        SubscribeCommon(*_bannerView);
    }
    _bannerView->LoadAd(AdRequest{});
}

void AdManager::showAd() {
    Debug::Log("TRELKA_DEBUG: Showing Ad: " + _adUnitId);
    LogsManager::LogEvent("ShowAd", AdTypeParams("interstitial"));
    // An interstitial that is not ready is not queued: the call ends with a second ShowAd event
    // that carries the error, and no load is requested here.
    if (_interstitialAd && _interstitialAd->IsLoaded())
        _interstitialAd->Show();
    else
        LogsManager::LogEvent("ShowAd", AdErrorParams("interstitial", "Ad not loaded"));
}

void AdManager::showRewardAd(std::function<void()> onComplete, std::function<void()> onError) {
    Debug::Log("TRELKA_DEBUG: Showing Rewarded Ad: " + _rewardAdUnitId);
    LogsManager::LogEvent("ShowRewardedAd", AdTypeParams("rewarded"));
    if (_rewardedAd && _rewardedAd->IsLoaded()) {
        Debug::Log("is loaded");
        _rewardedAd->Show();
        // The network reports on the main thread later, so storing after the request is safe.
        _onCompleteCallback = std::move(onComplete);
        // A pair still stored from an earlier request is replaced without being run.
        _onErrorCallback = std::move(onError);
        // Asked again while a show of the same ad is under way (its failure still on its way):
        // one request, with both shows counted.
        if (!AwaitsReportFrom(*_rewardedAd)) _rewardedShowsUnderWay = 0;
        ++_rewardedShowsUnderWay;
        // The pair stays tied to this ad even after _rewardedAd moves on to the next one. Being
        // weak, the pointer does not keep the ad alive.
        _rewardedShow = _rewardedAd;
    } else {
        LogsManager::LogEvent("ShowRewardedAdError", AdErrorParams("rewarded", "Ad not loaded"));
        // The refused request runs its own onError before returning; a pair stored by an earlier
        // request is left as it was.
        RunAdCallback(onError);
    }
}

std::string AdManager::_getTypeFromObject(const AdObject& sender) const {
    // A pointer that is still null matches no sender, so formats not yet created need no check.
    if (&sender == _bannerView.get()) return "banner";
    if (&sender == _rewardedAd.get()) return "rewarded";
    if (&sender == _interstitialAd.get()) return "interstitial";
    return "unknown";
}

LoadRetry* AdManager::RetryOf(const AdObject& sender) {
    if (&sender == _rewardedAd.get()) return &_rewardedRetry;
    if (&sender == _interstitialAd.get()) return &_interstitialRetry;
    if (&sender == _bannerView.get()) return &_bannerRetry;
    return nullptr;
}

bool AdManager::AwaitsReportFrom(const AdObject& sender) const {
    // Locking first means an ad already destroyed matches nothing, even if a new object has been
    // given its old address.
    const auto shown = _rewardedShow.lock();
    return shown && shown.get() == &sender;
}

void AdManager::EndRewardedShow() {
    // The count stops at zero, so a failure reported after a close cannot make it negative.
    if (_rewardedShowsUnderWay > 0) --_rewardedShowsUnderWay;
}

void AdManager::SettleStoredPair(bool completed) {
    // Both go before either runs: a callback may well ask for the next rewarded ad.
    _rewardedShow.reset();
    _rewardedShowsUnderWay = 0;
    auto onComplete = std::exchange(_onCompleteCallback, {});
    auto onError = std::exchange(_onErrorCallback, {});
    // A missing onComplete is skipped without falling through to onError; RunAdCallback itself
    // ignores an empty onError.
    if (completed && onComplete) {
        Debug::Log("execute callback");
        RunAdCallback(onComplete);
    } else if (!completed) {
        RunAdCallback(onError);
    }
}

void AdManager::HandleOnAdLoaded(const AdObject& sender, const EventArgs&) {
    LogsManager::LogEvent("AdLoaded", AdTypeParams(_getTypeFromObject(sender)));
    Debug::Log("Velmo HandleAdLoaded event received");
    // Each format has its own retry state, so a loaded banner does not touch the waits of the
    // other two.
    if (LoadRetry* retry = RetryOf(sender)) retry->Loaded();
}

void AdManager::HandleOnAdFailedToLoad(const AdObject& sender, const LoadAdError& args) {
    LogsManager::LogEvent("AdFailedToLoad", AdErrorParams(_getTypeFromObject(sender), args.Message()));
    Debug::Log("Velmo HandleFailedToReceiveAd event received with message: " + args.Message());
    // Only the current objects: a replaced one has a successor loading already.
    if (&sender == _rewardedAd.get())
        _rewardedRetry.Failed(*this, [this] { _loadRewarded(); });
    else if (&sender == _interstitialAd.get())
        _interstitialRetry.Failed(*this, [this] { _loadInterstitial(); });
    else if (&sender == _bannerView.get())
        _bannerRetry.Failed(*this, [this] { _loadBanner(); });
}

void AdManager::HandleAdFailedToShow(const AdObject& sender, const AdError& args) {
    LogsManager::LogEvent("AdShowFailure", AdErrorParams(_getTypeFromObject(sender), args.Message()));
    Debug::Log("Velmo HandleRewardedAdFailedToShow event received with message: " + args.Message());
    // Interstitial failures leave here, as do those of a rewarded ad whose pair is already
    // settled.
    if (!AwaitsReportFrom(sender)) return;
    // With two shows counted, the first failure leaves 1 and the pair waits. A second failure
    // gives 0 and runs onError; a reward instead runs onComplete.
    EndRewardedShow();
    // A late failure may come while another show of the request plays; that one settles it.
    if (_rewardedShowsUnderWay == 0) SettleStoredPair(false);
}

void AdManager::HandleOnAdOpened(const AdObject&, const EventArgs&) {
    Debug::Log("Velmo HandleAdOpened event received");
}

void AdManager::HandleOnAdClosed(const AdObject& sender, const EventArgs&) {
    Debug::Log("Velmo HandleAdClosed event received");
    // A reward may still follow a close, so the pair stays until it or the next request comes.
    if (AwaitsReportFrom(sender)) EndRewardedShow();
    // From here _rewardedAd is a new object, yet a late reward from the closed ad still reaches
    // its callbacks through _rewardedShow, as long as that ad is alive. A closed banner is not
    // reloaded.
    if (&sender == _rewardedAd.get())
        _loadRewarded();
    else if (&sender == _interstitialAd.get())
        _loadInterstitial();
}

void AdManager::HandleUserEarnedReward(const AdObject& sender, const Reward& args) {
    Debug::Log("Velmo HandleRewardedAdRewarded event received for " + DecimalText(args.Amount) + " " + args.Type);
    // A reward settles the pair whatever the count says. Settling clears _rewardedShow, so a close
    // or failure that follows cannot run a callback a second time.
    if (AwaitsReportFrom(sender)) SettleStoredPair(true);
}

}  // namespace st
