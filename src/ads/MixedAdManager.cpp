/*
 * Chains two ad networks: network B's load reports go through the base class first and are then
 * counted, and the second one starts network A's banner. From there the banner's own events drive
 * a LoadRetry, which calls LoadBannerView again after a failure. Without network B, Start asks for
 * no loads, so nothing sets the banner going.
 */
#include "ads/MixedAdManager.h"

#include "runtime/Debug.h"

namespace st {

MixedAdManager::MixedAdManager() {
    // These replace the base's banner ids before Awake copies the Android one into
    // _bannerAdUnitId.
    _androidBannerAdUnitId = ad_ids::kAAndroidBanner;
    _iOsAdBannerUnitId = ad_ids::kAIosBanner;
}

void MixedAdManager::Start() {
    // The base's Start is not called: it would also run the base's own _loadBanner, which is not
    // virtual, and ask network B for network A's unit.
    if (!NetworkB) return;
    LoadUnits();
}

void MixedAdManager::OnAdLoaded(const std::string& adUnitId) {
    QuilloAdManager::OnAdLoaded(adUnitId);
    CountLoadOutcome();
}

void MixedAdManager::OnAdFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) {
    QuilloAdManager::OnAdFailedToLoad(adUnitId, error, message);
    CountLoadOutcome();
}

void MixedAdManager::CountLoadOutcome() {
    // Stopping at 2 keeps later reloads and retries from starting the banner again. The two
    // outcomes may come from one unit: an interstitial that fails (1) and loads on its retry (2)
    // is enough.
    if (_adLoaded > 1) return;
    ++_adLoaded;
    if (_adLoaded == 2) _loadBanner();
}

void MixedAdManager::_loadBanner() {
    if (!NetworkA) {
        Debug::Log("MixedAdManager: no banner network is set");
        return;
    }
    NetworkA->Initialize([](const InitializationStatus&) {}, Lifetime());
    LoadBannerView();
}

void MixedAdManager::LoadBannerView() {
    Debug::Log("Banner load with id " + _bannerAdUnitId);
    // A retry reuses the view, so the handlers are attached once and an event is not handled
    // twice.
    if (!_bannerView) {
        _bannerView = NetworkA->CreateBannerView(_bannerAdUnitId, AdSize::Banner(), AdPosition::Bottom);
        const LifeToken life = Lifetime();
        _bannerView->OnAdLoaded.Add(life, [this](const AdObject& s, const EventArgs& a) { HandleOnAdLoaded(s, a); });
        _bannerView->OnAdFailedToLoad.Add(
            life, [this](const AdObject& s, const LoadAdError& a) { HandleOnAdFailedToLoad(s, a); });
        _bannerView->OnAdOpened.Add(life, [this](const AdObject& s, const EventArgs& a) { HandleOnAdOpened(s, a); });
        _bannerView->OnAdClosed.Add(life, [this](const AdObject& s, const EventArgs& a) { HandleOnAdClosed(s, a); });
    }
    _bannerView->LoadAd(AdRequest{});
}

void MixedAdManager::HandleOnAdLoaded(const AdObject&, const EventArgs&) {
    Debug::Log("Banner HandleAdLoaded event received");
    _bannerViewRetry.Loaded();
}

void MixedAdManager::HandleOnAdFailedToLoad(const AdObject&, const LoadAdError& args) {
    Debug::Log("Banner HandleFailedToReceiveAd event received with message: " + args.Message());
    _bannerViewRetry.Failed(*this, [this] { LoadBannerView(); });
}

void MixedAdManager::HandleOnAdOpened(const AdObject&, const EventArgs&) {
    Debug::Log("Banner HandleAdOpened event received");
}

void MixedAdManager::HandleOnAdClosed(const AdObject&, const EventArgs&) {
    Debug::Log("Banner HandleAdClosed event received");
}

}  // namespace st
