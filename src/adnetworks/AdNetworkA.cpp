/*
 * Runs the ad objects' loads and shows against a simulated network. The core takes each verdict at
 * the moment of the request, changes the ad's state, and hands the outcome to the worker, which
 * passes it to the main thread after the latency. A show that gets through goes from Show to Open
 * to the display, whose finished callback leads back to Finish. The state of each ad and the
 * shared busy_ flag decide which requests are accepted.
 */
#include "adnetworks/AdNetworkA.h"

#include "adnetworks/AdNetworkACore.h"

namespace st {

namespace {
constexpr std::uint64_t kSalt = 0xA0A05EED00000001ULL;  // A and B draw apart under one seed
}  // namespace

// ---- the objects ---------------------------------------------------------------------------------

void AdObject::LoadAd(const AdRequest&) {
    // With the network gone, the request is dropped and no event follows.
    if (auto network = Network()) network->Load(shared_from_this());
}

void FullScreenAd::Show() {
    if (auto network = Network()) network->Show(std::static_pointer_cast<FullScreenAd>(shared_from_this()));
}

// ---- the inside ----------------------------------------------------------------------------------

AdNetworkACore::AdNetworkACore(AdNetworkConfig config, MainThreadQueue& mainThread)
    : config_(std::move(config)), outcomes_(config_, kSalt), worker_(mainThread, config_.steppedClock) {}

// The worker belongs to the core, so the report holds the core only weakly; a strong pointer would
// let a waiting report keep its own network alive. The check is made when the report runs, not
// when it is queued.
void AdNetworkACore::Report(double delay, std::function<void()> onMain) {
    worker_.Post(delay, [network = weak_from_this(), onMain = std::move(onMain)] {
        if (network.lock()) onMain();
    });
}

// Passing null leaves the network without a display, so later shows fail.
void AdNetworkACore::SetDisplay(AdDisplay* display) {
    display_ = display;
    displayRecipient_ = Recipient::Of(display);
}

// InitializationStatus carries no outcome, so only the verdict's latency is used. The recipient is
// tested when the report runs, since its owner may disappear during the wait.
void AdNetworkACore::Initialize(std::function<void(const InitializationStatus&)> onComplete, Recipient recipient) {
    ++initializeCalls_;
    const AdVerdict verdict = outcomes_.Decide(AdStepKind::Initialize, {});
    Report(verdict.latencySeconds, [onComplete = std::move(onComplete), recipient] {
        if (onComplete && !recipient.Gone()) onComplete(InitializationStatus{});
    });
}

void AdNetworkACore::Load(const std::shared_ptr<AdObject>& ad) {
    // One load at a time, and none while on screen.
    if (ad->state_ == AdObject::State::Loading || ad->state_ == AdObject::State::Showing) return;
    // Set before the report is queued, so a second call during the latency is ignored. Reloading a
    // Loaded ad is accepted and gives up its fill at once.
    ad->state_ = AdObject::State::Loading;
    const AdVerdict verdict = outcomes_.Decide(AdStepKind::Load, ad->AdUnitId());
    Report(verdict.latencySeconds, [ad, verdict] {
        if (verdict.ok) {
            // The state changes before the event is raised, so a handler may call Show straight
            // from OnAdLoaded.
            ad->state_ = AdObject::State::Loaded;
            ad->OnAdLoaded.Raise(*ad, EventArgs{});
        } else {
            ad->state_ = AdObject::State::FailedToLoad;
            ad->OnAdFailedToLoad.Raise(*ad, LoadAdError(verdict.message));
        }
    });
}

// Goes through the worker even with no delay, so OnAdFailedToShow is never raised inside the
// caller's Show. The ad's state is left alone.
void AdNetworkACore::FailShow(const std::shared_ptr<FullScreenAd>& ad, std::string message, double delay) {
    Report(delay, [ad, message = std::move(message)] { ad->OnAdFailedToShow.Raise(*ad, AdError(message)); });
}

// The three refusals come before Decide, so a refused show uses up no random draw and doesn't
// shift later outcomes under the same seed.
void AdNetworkACore::Show(const std::shared_ptr<FullScreenAd>& ad) {
    if (ad->state_ != AdObject::State::Loaded) return FailShow(ad, "The ad is not ready to be shown.", 0);
    if (busy_) return FailShow(ad, "Another ad is being shown.", 0);
    if (!Display()) return FailShow(ad, "There is no screen to show the ad on.", 0);
    const AdVerdict verdict = outcomes_.Decide(AdStepKind::Show, ad->AdUnitId());
    if (!verdict.ok) return FailShow(ad, verdict.message, verdict.latencySeconds);  // the fill stays
    ad->state_ = AdObject::State::Showing;
    // Taken now rather than in Open, so a second ad requested during the latency is refused.
    busy_ = true;
    Report(verdict.latencySeconds, [this, ad] { Open(ad); });
}

void AdNetworkACore::Open(const std::shared_ptr<FullScreenAd>& ad) {
    AdDisplay* display = Display();
    if (!display) {  // the scene went between the show and now
        // Undoes what Show claimed: the fill can be shown again and other ads are no longer
        // blocked.
        ad->state_ = AdObject::State::Loaded;
        busy_ = false;
        return FailShow(ad, "There is no screen to show the ad on.", 0);
    }
    // The opened report is queued before the ad can end, so it always comes first.
    Report(0, [ad] { ad->OnAdOpened.Raise(*ad, EventArgs{}); });
    AdPresentation presentation;
    presentation.adUnitId = ad->AdUnitId();
    presentation.rewarded = ad->IsRewarded();
    presentation.seconds = ad->IsRewarded() ? config_.rewardedSeconds : config_.interstitialSeconds;
    // The display may keep this callback for the whole ad, so it holds the ad but not the network;
    // finishing after the network is gone does nothing.
    presentation.finished = [network = weak_from_this(), ad](bool watchedToEnd) {
        if (auto self = network.lock()) self->Finish(ad, watchedToEnd);
    };
    display->Present(std::move(presentation));
}

// Leaves the ad Shown, so it needs another load before it can be shown again. busy_ is cleared
// before the events go out, so an OnAdClosed handler can show a different ad immediately.
void AdNetworkACore::Finish(const std::shared_ptr<FullScreenAd>& ad, bool watchedToEnd) {
    ad->state_ = AdObject::State::Shown;
    busy_ = false;
    // Queued ahead of the close, so OnUserEarnedReward precedes OnAdClosed. A rewarded ad closed
    // early raises only OnAdClosed.
    if (watchedToEnd && ad->IsRewarded()) {
        auto rewarded = std::static_pointer_cast<RewardedAd>(ad);
        Report(0, [rewarded, reward = Reward{config_.rewardType, config_.rewardAmount}] {
            rewarded->OnUserEarnedReward.Raise(*rewarded, reward);
        });
    }
    Report(0, [ad] { ad->OnAdClosed.Raise(*ad, EventArgs{}); });
}

// ---- the network -----------------------------------------------------------------------------

AdNetworkA::AdNetworkA(AdNetworkConfig config, MainThreadQueue& mainThread)
    : core_(std::make_shared<AdNetworkACore>(std::move(config), mainThread)) {}

AdNetworkA::~AdNetworkA() = default;

void AdNetworkA::Initialize(std::function<void(const InitializationStatus&)> onComplete,
                            std::optional<LifeToken> owner) {
    core_->Initialize(std::move(onComplete), Recipient(owner));
}

std::shared_ptr<RewardedAd> AdNetworkA::CreateRewardedAd(std::string adUnitId) {
    return std::make_shared<RewardedAd>(core_, std::move(adUnitId));
}

std::shared_ptr<InterstitialAd> AdNetworkA::CreateInterstitialAd(std::string adUnitId) {
    return std::make_shared<InterstitialAd>(core_, std::move(adUnitId));
}

std::shared_ptr<BannerView> AdNetworkA::CreateBannerView(std::string adUnitId, AdSize size, AdPosition position) {
    return std::make_shared<BannerView>(core_, std::move(adUnitId), size, position);
}

void AdNetworkA::SetDisplay(AdDisplay* display) { core_->SetDisplay(display); }
int AdNetworkA::InitializeCalls() const { return core_->InitializeCalls(); }
// Moves time only under a stepped clock. Reports that fall due are on the main thread's queue when
// this returns, but have not been run by it.
void AdNetworkA::Advance(double seconds) { core_->Worker().Advance(seconds); }
void AdNetworkA::WaitIdle() { core_->Worker().WaitIdle(); }
std::thread::id AdNetworkA::WorkerThreadId() const { return core_->Worker().ThreadId(); }
std::thread::id AdNetworkA::LastReportThread() const { return core_->Worker().LastPosterThread(); }

}  // namespace st
