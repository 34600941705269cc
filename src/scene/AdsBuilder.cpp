/*
 * Turns the ad choice text into a kind, then creates the presenter and one matching manager, wired
 * by raw pointers to networks the caller owns. Those networks must therefore outlive the use of
 * these components.
 */
#include "scene/AdsBuilder.h"

#include "adnetworks/SimulatedAdNetworkA.h"
#include "adnetworks/SimulatedAdNetworkB.h"
#include "ads/AdManager.h"
#include "ads/AdPresenter.h"
#include "ads/MixedAdManager.h"
#include "ads/QuilloAdManager.h"
#include "runtime/World.h"

namespace st {

// Matching is exact and case-sensitive; on false, out keeps its earlier value.
bool ParseAdsKind(const std::string& text, AdsKind& out) {
    if (text == "a")
        out = AdsKind::A;
    else if (text == "b")
        out = AdsKind::B;
    else if (text == "mixed")
        out = AdsKind::Mixed;
    else
        return false;
    return true;
}

Component* BuildAds(World& world, AdsKind kind, SimulatedAdNetworkA& networkA, SimulatedAdNetworkB& networkB) {
    // The presenter comes first so that it is the networks' display before any ad can be shown.
    auto& presenter = world.CreateObject("AdPresenter").AddComponent<AdPresenter>();
    // Both networks are set whatever the kind, so the presenter needs no knowledge of which
    // manager was chosen.
    presenter.NetworkA = &networkA;
    presenter.NetworkB = &networkB;

    GameObject& object = world.CreateObject("AdManager");
    switch (kind) {
        case AdsKind::A: {
            auto& m = object.AddComponent<AdManager>();
            m.NetworkA = &networkA;
            return &m;
        }
        case AdsKind::B: {
            auto& m = object.AddComponent<QuilloAdManager>();
            m.NetworkB = &networkB;
            return &m;
        }
        case AdsKind::Mixed: {
            auto& m = object.AddComponent<MixedAdManager>();
            m.NetworkA = &networkA;
            m.NetworkB = &networkB;
            return &m;
        }
    }
    // Reached for a value outside the enumerators; the AdManager object then exists without a
    // manager component.
    return nullptr;
}

}  // namespace st
