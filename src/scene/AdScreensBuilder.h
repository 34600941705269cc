#pragma once
// What the simulated networks show on the canvas: the full-screen card of an advertisement with
// its countdown ring and close control, over every page, and the banner strip at the bottom.
// Both start hidden; the presenter shows them.
namespace st {

class World;
class GameObject;
class AdPresenter;

void BuildAdScreens(World& world, GameObject& canvas, AdPresenter& presenter);

}  // namespace st
