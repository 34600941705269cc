/*
 * Plays an ad network by settling the outcome of a request when it is made and telling the
 * listener later. The public class and its banner forward to one Core, whose Report sends answers
 * through the worker to the main thread after a delay. A full-screen ad goes through Load, Show
 * and Open to the display, whose finished callback then frees the network for the next ad. These
 * steps share the unit states and the busy flag, so a Show gets through only when the unit's last
 * load has been reported as filled.
 */
#include "adnetworks/SimulatedAdNetworkB.h"

#include <algorithm>
#include <map>
#include <vector>

#include "adnetworks/AdOutcomes.h"
#include "adnetworks/AdWorker.h"
#include "adnetworks/Recipient.h"

namespace st {

namespace {
constexpr std::uint64_t kSalt = 0xB0B05EED00000002ULL;  // A and B draw apart under one seed

// The empty check is needed because all_of is true for an empty range. "4815162" passes; "48-15"
// and "" do not.
bool IsGameId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

// The inside, shared with the reports in flight so that they can tell the network has gone.
class SimulatedAdNetworkB::Core : public std::enable_shared_from_this<Core> {
public:
    // Members are built in the order they are declared, config_ first. The later ones must read
    // config_ and not the parameter, which has been moved from by then.
    Core(AdNetworkConfig config, MainThreadQueue& mainThread)
        : config_(std::move(config)), outcomes_(config_, kSalt), worker_(mainThread, config_.steppedClock) {}

    // The count and the test flag change before the game id is checked. Show looks only at the
    // count, so it does not wait for the outcome reported here.
    void Initialize(const std::string& gameId, bool testMode, IInitializationListener* listener) {
        ++initializeCalls_;
        testMode_ = testMode;
        // Taken while the listener is known to be there; the report asks it before touching the
        // raw pointer, which may outlive its object during the latency.
        const Recipient to = Recipient::Of(listener);
        if (!IsGameId(gameId)) {
            return Report(0, [listener, to] {
                if (listener && !to.Gone())
                    listener->OnInitializationFailed(InitializationError::InvalidArgument, "The game id is not valid");
            });
        }
        // The outcome is settled now, in the order of the requests, and the report only carries
        // it. A rejected game id has already returned and takes no outcome.
        const AdVerdict verdict = outcomes_.Decide(AdStepKind::Initialize, {});
        Report(verdict.latencySeconds, [listener, to, verdict] {
            if (!listener || to.Gone()) return;
            if (verdict.ok)
                listener->OnInitializationComplete();
            else
                listener->OnInitializationFailed(InitializationError::InternalError, verdict.message);
        });
    }

    void Load(const std::string& unit, ILoadListener* listener) {
        const Recipient to = Recipient::Of(listener);
        if (unit.empty()) {
            return Report(0, [unit, listener, to] {
                if (listener && !to.Gone())
                    listener->OnAdFailedToLoad(unit, LoadError::InvalidArgument, "The ad unit id is empty");
            });
        }
        // A unit met for the first time is added as NotLoaded, the enum's zero value.
        UnitState& state = units_[unit];
        if (state == UnitState::Showing) {
            return Report(0, [unit, listener, to] {
                if (listener && !to.Gone())
                    listener->OnAdFailedToLoad(unit, LoadError::InternalError, "The ad unit is on screen");
            });
        }
        // Replaces any earlier result, so loading an already loaded unit again makes Show answer
        // NotReady until the new report arrives.
        state = UnitState::Loading;
        const AdVerdict verdict = outcomes_.Decide(AdStepKind::Load, unit);
        Report(verdict.latencySeconds, [this, unit, listener, to, verdict] {
            UnitState& now = units_[unit];
            // Two loads of one unit can overlap. If the first fills and the unit is shown before
            // the second reports, the late report must not overwrite Showing, though its listener
            // is still told the result.
            if (now != UnitState::Showing) now = verdict.ok ? UnitState::Loaded : UnitState::FailedToLoad;
            // The state is updated first, so it is right even when the listener has gone, and a
            // listener that calls Show from OnAdLoaded finds the unit Loaded.
            if (!listener || to.Gone()) return;
            if (verdict.ok)
                listener->OnAdLoaded(unit);
            else
                listener->OnAdFailedToLoad(unit, LoadError::NoFill, verdict.message);
        });
    }

    // Checks run from the general to the particular and the first that fails is reported. Nothing
    // changes until all have passed, so a refused unit keeps its state.
    void Show(const std::string& unit, IShowListener* listener) {
        const Recipient to = Recipient::Of(listener);
        // Captures by reference because it is used only within this call; the inner lambda runs
        // later and so holds copies.
        auto fail = [&](ShowError error, std::string message, double delay) {
            Report(delay, [unit, listener, to, error, message = std::move(message)] {
                if (listener && !to.Gone()) listener->OnShowFailure(unit, error, message);
            });
        };
        if (initializeCalls_ == 0) return fail(ShowError::NotInitialized, "The SDK is not initialized", 0);
        if (unit.empty()) return fail(ShowError::InvalidArgument, "The ad unit id is empty", 0);
        auto found = units_.find(unit);
        // Tested before the unit's own state, so asking again for the unit on screen gives
        // AlreadyShowing and not NotReady.
        if (busy_) return fail(ShowError::AlreadyShowing, "An ad is already showing", 0);
        if (found == units_.end() || found->second != UnitState::Loaded)
            return fail(ShowError::NotReady, "The ad unit is not ready", 0);
        if (!Display()) return fail(ShowError::InternalError, "There is no screen to show the ad on", 0);
        const AdVerdict verdict = outcomes_.Decide(AdStepKind::Show, unit);
        // A failed outcome leaves the unit Loaded and the network free, so the same ad can be
        // tried again without another load.
        if (!verdict.ok) return fail(ShowError::VideoPlayerError, verdict.message, verdict.latencySeconds);
        // Claimed before the latency starts. With a latency of 0.5 seconds, a second Show after
        // 0.2 is refused although nothing is on screen yet.
        found->second = UnitState::Showing;
        busy_ = true;
        Report(verdict.latencySeconds, [this, unit, listener, to] { Open(unit, listener, to); });
    }

    // The pointer and its recipient must be set together, since Display trusts the one only while
    // the other is not gone.
    void SetDisplay(AdDisplay* display) {
        display_ = display;
        displayRecipient_ = Recipient::Of(display);
    }

    // Uses find so that asking about an unknown unit does not add an entry.
    UnitState StateOf(const std::string& unit) const {
        auto found = units_.find(unit);
        return found == units_.end() ? UnitState::NotLoaded : found->second;
    }

    // Banner.
    void SetBannerPosition(BannerPosition position) { bannerPosition_ = position; }
    BannerPosition GetBannerPosition() const { return bannerPosition_; }
    const std::string& VisibleBanner() const { return visibleBanner_; }
    void HideBanner() {
        visibleBanner_.clear();
        if (AdDisplay* display = Display()) display->ShowBanner(visibleBanner_);
    }
    void ShowBanner(const std::string& unit) {
        // A unit stays in this list once loaded, so it can be hidden and shown again without a new
        // load.
        if (std::find(loadedBanners_.begin(), loadedBanners_.end(), unit) == loadedBanners_.end()) return;
        visibleBanner_ = unit;
        if (AdDisplay* display = Display()) display->ShowBanner(visibleBanner_);
    }
    // Banners are kept apart from units_: loading one does not change StateOf, and a banner can
    // load while a full-screen ad plays.
    void LoadBanner(const std::string& unit, BannerLoadOptions options) {
        const AdVerdict verdict =
            unit.empty() ? AdVerdict::Fail("The ad unit id is empty") : outcomes_.Decide(AdStepKind::Load, unit);
        Report(verdict.latencySeconds, [this, unit, verdict, options = std::move(options)] {
            // Recorded before the owner is checked, so the banner counts as loaded even if nobody
            // is left to be told. Loading a unit twice adds it twice, which does not matter to a
            // search.
            if (verdict.ok) loadedBanners_.push_back(unit);
            if (Recipient(options.owner).Gone()) return;
            if (verdict.ok && options.loadCallback) options.loadCallback();
            if (!verdict.ok && options.errorCallback) options.errorCallback(verdict.message);
        });
    }

    AdWorker& Worker() { return worker_; }
    int InitializeCalls() const { return initializeCalls_; }
    bool Presenting() const { return busy_; }
    bool TestMode() const { return testMode_; }

private:
    // The way by which listeners are answered, even with a delay of 0, so they hear nothing from
    // inside their own request. The weak pointer keeps a waiting report from prolonging Core's
    // life, and the check before onMain is why the callbacks may capture a bare this.
    void Report(double delay, std::function<void()> onMain) {
        worker_.Post(delay, [network = weak_from_this(), onMain = std::move(onMain)] {
            if (network.lock()) onMain();
        });
    }

    AdDisplay* Display() const { return display_ && !displayRecipient_.Gone() ? display_ : nullptr; }
    bool IsRewardedUnit(const std::string& unit) const {
        const auto& units = config_.rewardedAdUnits;
        return std::find(units.begin(), units.end(), unit) != units.end();
    }

    // Second half of Show, run on the main thread once the latency is over. It must either hand
    // the ad to the display or undo the claim Show made, or later shows would stay refused.
    void Open(const std::string& unit, IShowListener* listener, Recipient to) {
        AdDisplay* display = Display();
        if (!display) {  // the scene went between the show and now
            // The ad was not used up, so it goes back to Loaded and can be shown without loading
            // again.
            units_[unit] = UnitState::Loaded;
            busy_ = false;
            return Report(0, [unit, listener, to] {
                if (listener && !to.Gone())
                    listener->OnShowFailure(unit, ShowError::InternalError, "There is no screen to show the ad on");
            });
        }
        // The start is queued before the ad can end, so it always comes first.
        Report(0, [unit, listener, to] {
            if (listener && !to.Gone()) listener->OnShowStart(unit);
        });
        AdPresentation presentation;
        presentation.adUnitId = unit;
        presentation.rewarded = IsRewardedUnit(unit);
        presentation.seconds = presentation.rewarded ? config_.rewardedSeconds : config_.interstitialSeconds;
        // Holds Core weakly because the display may keep the presentation after the network is
        // destroyed.
        presentation.finished = [network = weak_from_this(), unit, listener, to](bool watchedToEnd) {
            auto self = network.lock();
            if (!self) return;
            // A shown ad is spent, whether watched or skipped, and needs a new Load. The state and
            // busy_ change before the report is queued, so a listener can load or show again from
            // OnShowComplete.
            self->units_[unit] = UnitState::NotLoaded;
            self->busy_ = false;
            const auto state = watchedToEnd ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
            self->Report(0, [unit, listener, to, state] {
                if (listener && !to.Gone()) listener->OnShowComplete(unit, state);
            });
        };
        // A click changes no state, so the ad stays up and several clicks give several reports.
        presentation.clicked = [network = weak_from_this(), unit, listener, to] {
            if (auto self = network.lock())
                self->Report(0, [unit, listener, to] {
                    if (listener && !to.Gone()) listener->OnShowClick(unit);
                });
        };
        display->Present(std::move(presentation));
    }

    AdNetworkConfig config_;
    AdOutcomes outcomes_;
    std::map<std::string, UnitState> units_;
    std::vector<std::string> loadedBanners_;
    std::string visibleBanner_;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    AdDisplay* display_ = nullptr;
    Recipient displayRecipient_;
    bool busy_ = false;  // a full-screen ad is opening or on screen
    bool testMode_ = false;
    int initializeCalls_ = 0;
    AdWorker worker_;  // last: joined first, before the state its reports use
};

// ---- the network ----------------------------------------------------------------------------

SimulatedAdNetworkB::SimulatedAdNetworkB(AdNetworkConfig config, MainThreadQueue& mainThread)
    : core_(std::make_shared<Core>(std::move(config), mainThread)) {
    // The banner needs no ownership: it is a member beside core_ and is destroyed before it.
    banner_.core_ = core_.get();
}

SimulatedAdNetworkB::~SimulatedAdNetworkB() = default;

void SimulatedAdNetworkB::Initialize(std::string gameId, bool testMode, IInitializationListener* listener) {
    core_->Initialize(gameId, testMode, listener);
}
void SimulatedAdNetworkB::Load(std::string adUnitId, ILoadListener* listener) { core_->Load(adUnitId, listener); }
void SimulatedAdNetworkB::Show(std::string adUnitId, IShowListener* listener) { core_->Show(adUnitId, listener); }
void SimulatedAdNetworkB::SetDisplay(AdDisplay* display) { core_->SetDisplay(display); }
SimulatedAdNetworkB::UnitState SimulatedAdNetworkB::StateOf(const std::string& adUnitId) const {
    return core_->StateOf(adUnitId);
}
int SimulatedAdNetworkB::InitializeCalls() const { return core_->InitializeCalls(); }
bool SimulatedAdNetworkB::Presenting() const { return core_->Presenting(); }
bool SimulatedAdNetworkB::TestMode() const { return core_->TestMode(); }
void SimulatedAdNetworkB::Advance(double seconds) { core_->Worker().Advance(seconds); }
void SimulatedAdNetworkB::WaitIdle() { core_->Worker().WaitIdle(); }
void SimulatedAdNetworkB::AdvanceUntilIdle() { core_->Worker().AdvanceUntilIdle(); }
std::thread::id SimulatedAdNetworkB::WorkerThreadId() const { return core_->Worker().ThreadId(); }
std::thread::id SimulatedAdNetworkB::LastReportThread() const { return core_->Worker().LastPosterThread(); }

void SimulatedAdNetworkB::SimulatedBanner::SetPosition(BannerPosition position) { core_->SetBannerPosition(position); }
void SimulatedAdNetworkB::SimulatedBanner::Load(std::string adUnitId, BannerLoadOptions options) {
    core_->LoadBanner(adUnitId, std::move(options));
}
void SimulatedAdNetworkB::SimulatedBanner::Show(std::string adUnitId) { core_->ShowBanner(adUnitId); }
void SimulatedAdNetworkB::SimulatedBanner::Hide() { core_->HideBanner(); }
BannerPosition SimulatedAdNetworkB::SimulatedBanner::Position() const { return core_->GetBannerPosition(); }
const std::string& SimulatedAdNetworkB::SimulatedBanner::Visible() const { return core_->VisibleBanner(); }

}  // namespace st
