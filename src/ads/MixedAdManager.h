#pragma once
// The ad service with network B's interstitial and rewarded units, exactly as QuilloAdManager
// runs them, and network A's bottom banner, asked for once, at the second load outcome that
// network B reports (loaded or failed, whichever unit), and loaded again after a growing wait
// while it fails. Network A is initialised only then.
#include <memory>
#include <string>

#include "adnetworks/AdNetworkA.h"
#include "ads/QuilloAdManager.h"

namespace st {

class MixedAdManager : public ComponentT<MixedAdManager, QuilloAdManager> {
public:
    MixedAdManager();

    // Set in the scene, besides network B. Not owned.
    AdNetworkA* NetworkA = nullptr;

    // State.
    int _adLoaded = 0;  // load outcomes of network B counted so far, up to 2
    std::shared_ptr<BannerView> _bannerView;

    void Start() override;  // both units; no banner yet

    /// Initialises network A and loads its banner.
    void _loadBanner();

    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) override;

    // Network A's banner events.
    void HandleOnAdLoaded(const AdObject& sender, const EventArgs& args);
    void HandleOnAdFailedToLoad(const AdObject& sender, const LoadAdError& args);
    void HandleOnAdOpened(const AdObject& sender, const EventArgs& args);
    void HandleOnAdClosed(const AdObject& sender, const EventArgs& args);

private:
    void CountLoadOutcome();
    /// Creates the banner view at the first call; every call loads it.
    void LoadBannerView();

    LoadRetry _bannerViewRetry;
};

}  // namespace st
