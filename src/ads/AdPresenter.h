#pragma once
// The simulated networks' screen: full-screen advertisements shown one after the other on a card
// over the whole UI, with their countdown; the game pauses (timeScale 0) while one is on screen,
// and each lasts its length in real frame time unless the player closes it first. The banner
// stands at the bottom while a network has one up. Destroying the presenter closes what it shows.
#include <deque>
#include <string>

#include "adnetworks/AdDisplay.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "ui/UiElements.h"

namespace st {

class AdPresenter : public ComponentT<AdPresenter>, public AdDisplay {
public:
    // Set in the scene; either may be null. Not owned. The presenter only registers itself
    // with them: it neither shows ads nor sees the networks' clocks or faults.
    FullScreenAdSource* NetworkA = nullptr;
    FullScreenAdSource* NetworkB = nullptr;
    // The card and the banner, set in the scene; any may be absent.
    Ref<GameObject> Card;
    Ref<Text> CardTitle;
    Ref<Text> CardHint;
    Ref<Text> CardCountdown;
    Ref<Image> CardRing;
    Ref<GameObject> Banner;
    Ref<Text> BannerText;

    AdPresenter() = default;
    /// A copy takes the scene settings only, never the ads on screen.
    AdPresenter(const AdPresenter& other)
        : ComponentT(other),
          NetworkA(other.NetworkA),
          NetworkB(other.NetworkB),
          Card(other.Card),
          CardTitle(other.CardTitle),
          CardHint(other.CardHint),
          CardCountdown(other.CardCountdown),
          CardRing(other.CardRing),
          Banner(other.Banner),
          BannerText(other.BannerText) {}

    void Awake() override;  // becomes the networks' display
    void Update() override;
    void OnDestroy() override;

    void Present(AdPresentation ad) override;
    void ShowBanner(const std::string& adUnitId) override;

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
    /// The card as the front ad stands now, or hidden when none shows.
    void ShowCard();

    std::deque<AdPresentation> _queue;  // the front one is on screen
    double _remaining = 0;
    float _timeScaleBefore = 1.0f;
    bool _closing = false;
};

}  // namespace st
