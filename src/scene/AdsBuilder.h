#pragma once
// The scene's advertising: the ad manager that the command line chose, on the simulated
// networks that the app owns, and the presenter that shows their full-screen ads.
#include <string>

namespace st {

class World;
class Component;
class SimulatedAdNetworkA;
class SimulatedAdNetworkB;

enum class AdsKind { A, B, Mixed };

/// Parses "a", "b" or "mixed"; false for anything else.
bool ParseAdsKind(const std::string& text, AdsKind& out);

/// Adds "AdManager" and "AdPresenter" to the scene; returns the component offering the ad service.
Component* BuildAds(World& world, AdsKind kind, SimulatedAdNetworkA& networkA, SimulatedAdNetworkB& networkB);

}  // namespace st
