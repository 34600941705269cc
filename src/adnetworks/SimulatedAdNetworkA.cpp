/*
 * Decides each ad request the moment it is made, then delivers the result later on the main
 * thread, through the worker and the main-thread queue. Ad objects hand themselves to the shared
 * Core, which moves their state and raises their events. A full-screen ad passes from Load through
 * Show and Open to the display, whose finished callback leads to Finish. From an accepted Show
 * until Finish, busy_ keeps other full-screen ads out.
 */
#include "adnetworks/SimulatedAdNetworkA.h"

#include <type_traits>

#include "adnetworks/SimulatedAdNetworkACore.h"

namespace st {

namespace {
constexpr std::uint64_t kSalt = 0xA0A05EED00000001ULL;  // A and B draw apart under one seed
using State = SimulatedAdNetworkA::AdState;
}  // namespace

// ---- the objects ---------------------------------------------------------------------------------

template <class Interface>
void SimulatedFullScreenAd<Interface>::LoadAd(const AdRequest&) {
    // The object holds the network weakly, so once that is gone the call changes no state and
    // raises no event. Passing a shared_ptr lets a pending report keep the ad alive after the game
    // drops it.
    if (auto network = Network()) network->Load(this->shared_from_this());
}

template <class Interface>
void SimulatedFullScreenAd<Interface>::Show() {
    if (auto network = Network()) network->Show(this->shared_from_this());
}

// The template's members are defined in this source file, so each interface in use has to be
// instantiated here to link.
template class SimulatedFullScreenAd<InterstitialAd>;
template class SimulatedFullScreenAd<RewardedAd>;

void SimulatedBannerView::LoadAd(const AdRequest&) {
    if (auto network = Network()) network->Load(shared_from_this());
}

// ---- the inside ----------------------------------------------------------------------------------

SimulatedAdNetworkA::Core::Core(AdNetworkConfig config, MainThreadQueue& mainThread)
    : config_(std::move(config)), outcomes_(config_, kSalt), worker_(mainThread, config_.steppedClock) {}

// The weak pointer avoids a cycle, since Core owns the worker that holds the report. It is tested
// on the main thread just before onMain runs; the reports that capture a plain `this` depend on
// that test.
void SimulatedAdNetworkA::Core::Report(double delay, std::function<void()> onMain) {
    worker_.Post(delay, [network = weak_from_this(), onMain = std::move(onMain)] {
        if (network.lock()) onMain();
    });
}

// A display that is no scene object is not watched, so it must be replaced or set to null before
// it is destroyed.
void SimulatedAdNetworkA::Core::SetDisplay(AdDisplay* display) {
    display_ = display;
    displayRecipient_ = Recipient::Of(display);
}

void SimulatedAdNetworkA::Core::Initialize(std::function<void(const InitializationStatus&)> onComplete,
                                           Recipient recipient) {
    ++initializeCalls_;
    // Only the latency of this verdict is used: a scripted failure still ends in onComplete.
    const AdVerdict verdict = outcomes_.Decide(AdStepKind::Initialize, {});
    Report(verdict.latencySeconds, [onComplete = std::move(onComplete), recipient] {
        if (onComplete && !recipient.Gone()) onComplete(InitializationStatus{});
    });
}

template <class Ad>
void SimulatedAdNetworkA::Core::Load(const std::shared_ptr<Ad>& ad) {
    // An ad that is already Loaded may load again; it gives up its fill at once and cannot be
    // shown until the new load succeeds.
    if (ad->state == State::Loading || ad->state == State::Showing) return;
    ad->state = State::Loading;
    const AdVerdict verdict = outcomes_.Decide(AdStepKind::Load, ad->AdUnitId());
    // State moves before the event is raised, so a handler may call Show from OnAdLoaded, or
    // LoadAd again from OnAdFailedToLoad.
    Report(verdict.latencySeconds, [this, ad, verdict] {
        if (verdict.ok) {
            ad->state = State::Loaded;
            // A loaded banner goes on screen by itself.
            AdDisplay* display = Display();
            // Without a display the banner still becomes Loaded and reports it.
            if constexpr (std::is_same_v<Ad, SimulatedBannerView>)
                if (display) display->ShowBanner(ad->AdUnitId());
            Raise(ad->OnAdLoaded, *ad, EventArgs{});
        } else {
            ad->state = State::FailedToLoad;
            Raise(ad->OnAdFailedToLoad, *ad, LoadAdError(verdict.message));
        }
    });
}

void SimulatedAdNetworkA::Core::FailShow(const std::shared_ptr<FullScreenAd>& ad, std::string message, double delay) {
    Report(delay, [ad, message = std::move(message)] { Raise(ad->OnAdFailedToShow, *ad, AdError(message)); });
}

template <class Interface>
void SimulatedAdNetworkA::Core::Show(const std::shared_ptr<SimulatedFullScreenAd<Interface>>& ad) {
    // These refusals come before Decide, so they use up no random draw and the script never sees
    // them.
    if (ad->state != State::Loaded) return FailShow(ad, "The ad is not ready to be shown.", 0);
    if (busy_) return FailShow(ad, "Another ad is being shown.", 0);
    if (!Display()) return FailShow(ad, "There is no screen to show the ad on.", 0);
    const AdVerdict verdict = outcomes_.Decide(AdStepKind::Show, ad->AdUnitId());
    if (!verdict.ok) return FailShow(ad, verdict.message, verdict.latencySeconds);  // the fill stays
    // Claimed now rather than in Open, to cover the latency. With a latency of 1 s, a second ad
    // shown 0.3 s later is refused as busy, and the same ad as not ready.
    ad->state = State::Showing;
    busy_ = true;
    Report(verdict.latencySeconds, [this, ad] { Open(ad); });
}

template <class Interface>
void SimulatedAdNetworkA::Core::Open(const std::shared_ptr<SimulatedFullScreenAd<Interface>>& ad) {
    AdDisplay* display = Display();
    if (!display) {  // the scene went between the show and now
        // Undoes what Show claimed; otherwise busy_ would block every later show. The ad can be
        // shown again without another load.
        ad->state = State::Loaded;
        busy_ = false;
        return FailShow(ad, "There is no screen to show the ad on.", 0);
    }
    // The opened report is queued before the ad can end, so it always comes first.
    Report(0, [ad] { Raise(ad->OnAdOpened, *ad, EventArgs{}); });
    constexpr bool rewarded = SimulatedFullScreenAd<Interface>::kRewarded;
    AdPresentation presentation;
    presentation.adUnitId = ad->AdUnitId();
    presentation.rewarded = rewarded;
    presentation.seconds = rewarded ? config_.rewardedSeconds : config_.interstitialSeconds;
    // Once the ad is presented, only this callback frees busy_, so the display has to call it
    // before another full-screen ad can play.
    presentation.finished = [network = weak_from_this(), ad](bool watchedToEnd) {
        if (auto self = network.lock()) self->Finish(ad, watchedToEnd);
    };
    display->Present(std::move(presentation));
}

template <class Interface>
void SimulatedAdNetworkA::Core::Finish(const std::shared_ptr<SimulatedFullScreenAd<Interface>>& ad, bool watchedToEnd) {
    ad->state = State::Shown;
    busy_ = false;
    // The reward is queued before the close, and equal due times keep their order, so
    // OnUserEarnedReward precedes OnAdClosed. With the default config a fully watched ad grants 1
    // "Gems"; one cut short only closes.
    if constexpr (SimulatedFullScreenAd<Interface>::kRewarded) {
        if (watchedToEnd)
            Report(0, [ad, reward = Reward{config_.rewardType, config_.rewardAmount}] {
                Raise(ad->OnUserEarnedReward, *ad, reward);
            });
    }
    Report(0, [ad] { Raise(ad->OnAdClosed, *ad, EventArgs{}); });
}

// ---- the network -----------------------------------------------------------------------------

SimulatedAdNetworkA::SimulatedAdNetworkA(AdNetworkConfig config, MainThreadQueue& mainThread)
    : core_(std::make_shared<Core>(std::move(config), mainThread)) {}

// Ads and reports hold Core weakly, so releasing core_ ends it: the worker is joined first, then
// reports already queued find the network gone.
SimulatedAdNetworkA::~SimulatedAdNetworkA() = default;

void SimulatedAdNetworkA::Initialize(std::function<void(const InitializationStatus&)> onComplete,
                                     std::optional<LifeToken> owner) {
    core_->Initialize(std::move(onComplete), Recipient(owner));
}

std::shared_ptr<RewardedAd> SimulatedAdNetworkA::CreateRewardedAd(std::string adUnitId) {
    return std::make_shared<SimulatedFullScreenAd<RewardedAd>>(core_, std::move(adUnitId));
}

std::shared_ptr<InterstitialAd> SimulatedAdNetworkA::CreateInterstitialAd(std::string adUnitId) {
    return std::make_shared<SimulatedFullScreenAd<InterstitialAd>>(core_, std::move(adUnitId));
}

std::shared_ptr<BannerView> SimulatedAdNetworkA::CreateBannerView(std::string adUnitId, AdSize size,
                                                                  AdPosition position) {
    return std::make_shared<SimulatedBannerView>(core_, std::move(adUnitId), size, position);
}

SimulatedAdNetworkA::AdState SimulatedAdNetworkA::StateOf(const AdObject& ad) const {
    // A cast across to a sibling base, as SimulatedAd does not derive from AdObject.
    const auto* simulated = dynamic_cast<const SimulatedAd*>(&ad);
    return simulated ? simulated->state : AdState::Created;
}

void SimulatedAdNetworkA::SetDisplay(AdDisplay* display) { core_->SetDisplay(display); }
int SimulatedAdNetworkA::InitializeCalls() const { return core_->InitializeCalls(); }
bool SimulatedAdNetworkA::Presenting() const { return core_->Presenting(); }
// On a real clock this does nothing where threads exist; without threads it is what posts the due
// reports.
void SimulatedAdNetworkA::Advance(double seconds) { core_->Worker().Advance(seconds); }
void SimulatedAdNetworkA::WaitIdle() { core_->Worker().WaitIdle(); }
void SimulatedAdNetworkA::AdvanceUntilIdle() { core_->Worker().AdvanceUntilIdle(); }
std::thread::id SimulatedAdNetworkA::WorkerThreadId() const { return core_->Worker().ThreadId(); }
std::thread::id SimulatedAdNetworkA::LastReportThread() const { return core_->Worker().LastPosterThread(); }

}  // namespace st
