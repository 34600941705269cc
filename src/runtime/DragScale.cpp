/*
 * Fixes four units-per-pixel scales at the press; UnitsAt and PixelsPerUnit then choose among them
 * by sign.
 */
#include "runtime/DragScale.h"

#include <algorithm>

namespace st {

DragScale::DragScale(Vec2 screen, Vec2 press) : press_(press) {
    const float side = std::min(screen.x, screen.y);
    if (side <= 0) {
        left_ = right_ = down_ = up_ = 0;
        return;
    }
    const float base = kUnitsPerShortSide / side;
    const float margin = kEdgeMargin * side;
    const auto way = [&](float room) {
        // With a 540-pixel shorter side, base is 1/6 and margin 16.2, so 100 pixels of room give
        // 40 / 83.8, about 0.48; the floor of 1 avoids dividing by zero or less.
        return std::clamp(kReach / std::max(room - margin, 1.0f), base, base * kMaxBoost);
    };
    left_ = way(press.x);
    right_ = way(screen.x - press.x);
    down_ = way(press.y);
    up_ = way(screen.y - press.y);
}

Vec2 DragScale::UnitsAt(Vec2 position) const {
    const Vec2 d = position - press_;
    return {d.x * (d.x < 0 ? left_ : right_), d.y * (d.y < 0 ? down_ : up_)};
}

Vec2 DragScale::PixelsPerUnit(Vec2 direction) const {
    const float x = direction.x < 0 ? left_ : right_;
    const float y = direction.y < 0 ? down_ : up_;
    return {x > 0 ? 1 / x : 0, y > 0 ? 1 / y : 0};
}

}  // namespace st
