/*
 * Projects a world point to screen pixels, then shifts by the holder's corner and scales by its
 * size over its pixel extent: in a holder 1080 wide shown across 540 pixels, x doubles.
 */
#include "feedback/ScreenPlace.h"

#include "runtime/Camera.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"

namespace st {

Vec2 ToHolder(const RectTransform& holder, Vec2 screen) {
    const Rect r = holder.ScreenRect();
    const Vec2 size = holder.Size();
    // Avoids dividing by an empty rect.
    if (r.width <= 0 || r.height <= 0) return {};
    return {(screen.x - r.x) * size.x / r.width, (screen.y - r.y) * size.y / r.height};
}

std::optional<Vec2> WorldToHolder(const World& world, const RectTransform& holder, Vec3 point) {
    const Camera* camera = world.MainCamera();
    if (!camera) return std::nullopt;
    const Vec3 p = camera->WorldToScreenPoint(point, world.ScreenSize());
    if (p.z <= 0) return std::nullopt;
    return ToHolder(holder, {p.x, p.y});
}

}  // namespace st
