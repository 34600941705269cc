#pragma once
// How a finger pulls a stick of the classic tower out: where to press it (a point of the stick that
// shows, lies under no control and picks that stick, toward its end nearer the camera) and the
// finger's move, in screen pixels, that draws it its whole length out and stays in the window. The
// move follows how a held stick follows the pointer: "Mouse X" along the tower's x, "Mouse Y" along
// its z, 0.1 world units per axis unit, at the scale a drag from the press has (DragScale).
#include <optional>

#include "runtime/Math.h"

namespace st {

class GameObject;
class Transform;
class World;

struct PullLine {
    Vec2 press;  // screen pixels, origin bottom left
    Vec2 move;   // screen pixels from the press to the end of the pull
};

/// None when no point of `stick` can be pressed from here.
std::optional<PullLine> LineToPull(const World& world, const Transform& tower, const GameObject& stick);

}  // namespace st
