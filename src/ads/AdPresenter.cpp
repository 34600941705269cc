/*
 * Queues full-screen ads and plays the front one against unscaled time while the game stands
 * still. Present starts the clock if nothing is showing, Update runs it down, and Update, Close
 * and OnDestroy all finish an ad through EndFront, which moves the queue on before it reports.
 */
#include "ads/AdPresenter.h"

#include <cmath>
#include <string>
#include <utility>

#include "runtime/World.h"

namespace st {

void AdPresenter::Awake() {
    if (NetworkA) NetworkA->SetDisplay(this);
    if (NetworkB) NetworkB->SetDisplay(this);
}

void AdPresenter::Present(AdPresentation ad) {
    _queue.push_back(std::move(ad));
    if (_queue.size() == 1) {
        // Saved for the first ad only: a later one would save the paused 0 and the game would
        // never resume.
        _timeScaleBefore = world().timeScale;
        world().timeScale = 0.0f;
        BeginFront();
    }
}

void AdPresenter::BeginFront() {
    _remaining = _queue.front().seconds;
    ShowCard();
}

void AdPresenter::ShowCard() {
    if (_closing) return;  // the scene goes with the card: leave it alone
    if (Card) Card->SetActive(Showing());
    if (!Showing()) return;
    const AdPresentation& ad = _queue.front();
    if (CardTitle) CardTitle->text = ad.rewarded ? "Rewarded ad" : "Advertisement";
    if (CardHint)
        CardHint->text = ad.rewarded ? "Watch to the end to get your reward" : "The game goes on when the ad ends";
    // Rounded up, so 4.2 seconds left reads "5" and "0" appears only when the time is up.
    if (CardCountdown) CardCountdown->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0, _remaining))));
    if (CardRing) CardRing->fillAmount = ad.seconds > 0 ? static_cast<float>(_remaining / ad.seconds) : 0.0f;
}

void AdPresenter::ShowBanner(const std::string& adUnitId) {
    // What a player reads; the unit id is the networks' business.
    if (BannerText) BannerText->text = "Stick Tower Plus  \u00b7  free";
    if (Banner) Banner->SetActive(!adUnitId.empty());
}

void AdPresenter::EndFront(bool watchedToEnd) {
    // Moved out and popped before its callback runs, so a callback that presents another ad finds
    // the queue and time scale already settled.
    AdPresentation ended = std::move(_queue.front());
    _queue.pop_front();
    if (_queue.empty()) {
        world().timeScale = _timeScaleBefore;
        ShowCard();
    } else {
        BeginFront();
    }
    if (ended.finished) ended.finished(watchedToEnd);
}

void AdPresenter::Update() {
    if (_queue.empty()) return;
    // Scaled time stands still at time scale 0, so the countdown needs the unscaled one.
    _remaining -= world().UnscaledDeltaTime();
    if (_remaining <= 0)
        EndFront(true);
    else
        ShowCard();
}

void AdPresenter::Close() {
    if (!_queue.empty()) EndFront(false);
}

void AdPresenter::Click() {
    if (!_queue.empty() && _queue.front().clicked) _queue.front().clicked();
}

void AdPresenter::OnDestroy() {
    // Set first, so the ads ended below leave the card alone while their callbacks still hear
    // false.
    _closing = true;
    while (!_queue.empty()) EndFront(false);
}

const std::string& AdPresenter::AdUnitId() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string kNone;
    return Showing() ? _queue.front().adUnitId : kNone;
}

}  // namespace st
