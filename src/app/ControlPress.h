#pragma once
// What the built-in players share: whether a page or control is shown, a press on the middle of a
// shown control, as a finger would make it (the player lets go in a later frame), and how they
// say that they wait for an advertisement.
#include <optional>

#include "runtime/Input.h"
#include "runtime/Math.h"

namespace st {

class Component;
class GameObject;
class World;

/// What a player's Waiting() says while it waits for an advertisement to come up.
inline constexpr char kWaitingForAd[] = "an advertisement";

/// Whether the object is there and shown; none is not.
bool Shown(const GameObject* o);
/// Whether the component's object is there and shown.
bool Shown(const Component* c);
/// Presses `control` (a control's component: its object's rect is pressed) if it is shown, and
/// returns where; none otherwise.
std::optional<Vec2> PressControl(Input& input, const Component* control);

}  // namespace st
