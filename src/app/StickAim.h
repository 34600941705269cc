#pragma once
// Where a player presses to take a stick of the classic tower and which way their finger then
// moves to pull it out along its length: a point on the stick that shows, is not under a
// control and picks that stick, toward the end nearer the camera, from which a full pull's drag
// stays inside the window.
#include <optional>

#include "runtime/Math.h"

namespace st {

class GameObject;
class Transform;
class World;

/// World units along its length that a stick is pulled to fall clear of the tower.
inline constexpr float kFullPull = 5.0f;

struct StickAim {
    Vec2 press;          // screen pixels, origin bottom left
    Vec2 pixelsPerUnit;  // the finger's move per world unit the stick comes out
};

/// None when no point of `stick` can be pressed from here.
std::optional<StickAim> AimAtStick(World& world, const Transform& tower, GameObject& stick);

}  // namespace st
