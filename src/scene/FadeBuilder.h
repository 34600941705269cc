#pragma once
// The screen fade, a dark tint over everything that starts clear; the settings page's RESET
// fades out through it and loads the scene anew.
namespace st {

class World;

void BuildFade(World& world);

}  // namespace st
