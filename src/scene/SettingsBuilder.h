#pragma once
// The settings page over the home page: sound, vibration and effects switches, and the reset
// control with what it does; and the home page's SETTINGS control that opens it.
namespace st {

class World;
class GameObject;
class HomePage;

void BuildSettingsPage(World& world, GameObject& canvas, HomePage& home);

}  // namespace st
