#pragma once
// The simulated networks' screen for full-screen advertisements, shown one after the other:
// the game pauses (timeScale 0) while one is on screen, and each lasts its length in real frame
// time unless the player closes it first. Headless runs let it run out; the window draws it as
// a card from the state below. Destroying the presenter closes what it shows.
#include <deque>
#include <string>

#include "adnetworks/AdDisplay.h"
#include "runtime/Component.h"

namespace st {

class AdPresenter : public ComponentT<AdPresenter>, public AdDisplay {
public:
    // Set in the scene; either may be null. Not owned. The presenter only registers itself
    // with them: it neither shows ads nor sees the networks' clocks or faults.
    FullScreenAdSource* NetworkA = nullptr;
    FullScreenAdSource* NetworkB = nullptr;

    AdPresenter() = default;
    /// A copy takes the scene settings only, never the ads on screen.
    AdPresenter(const AdPresenter& other) : ComponentT(other), NetworkA(other.NetworkA), NetworkB(other.NetworkB) {}

    void Awake() override;  // becomes the networks' display
    void Update() override;
    void OnDestroy() override;

    void Present(AdPresentation ad) override;

    /// The player closes the ad on screen early: a rewarded one grants nothing.
    void Close();
    /// The player taps the ad on screen.
    void Click();

    // What the renderer draws.
    bool Showing() const { return !_queue.empty(); }
    bool Rewarded() const { return Showing() && _queue.front().rewarded; }
    double RemainingSeconds() const { return Showing() ? _remaining : 0.0; }
    double DurationSeconds() const { return Showing() ? _queue.front().seconds : 0.0; }
    const std::string& AdUnitId() const;
    /// Ads waiting behind the one on screen.
    std::size_t Waiting() const { return _queue.empty() ? 0 : _queue.size() - 1; }

private:
    void BeginFront();
    void EndFront(bool watchedToEnd);

    std::deque<AdPresentation> _queue;  // the front one is on screen
    double _remaining = 0;
    float _timeScaleBefore = 1.0f;
};

}  // namespace st
