#pragma once
// Where a world point or a screen pixel falls in a UI holder stretched over the screen, in the
// reference pixels that its children are placed in (anchored at its bottom left).
#include <optional>

#include "runtime/Math.h"

namespace st {

class RectTransform;
class World;

Vec2 ToHolder(const RectTransform& holder, Vec2 screen);
/// None when there is no main camera or the point is behind it.
std::optional<Vec2> WorldToHolder(const World& world, const RectTransform& holder, Vec3 point);

}  // namespace st
