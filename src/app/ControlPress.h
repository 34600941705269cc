#pragma once
// What the built-in players share: whether a page or control is shown, a press on the middle of a
// shown control, as a finger would make it (the player lets go in a later frame), and how they
// say that they wait for an advertisement.
#include <optional>

#include "runtime/Input.h"
#include "runtime/Math.h"

namespace st {

class World;

/// What a player's Waiting() says while it waits for an advertisement to come up.
inline constexpr char kWaitingForAd[] = "an advertisement";

bool Shown(const World& world, const char* path);
/// Presses the control at `path` if it is shown, and returns where; none otherwise.
std::optional<Vec2> PressControl(World& world, Input& input, const char* path);

}  // namespace st
