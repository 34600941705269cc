#pragma once
// What the pixels of a drag are worth on the pointer's axes ("Mouse X", "Mouse Y"). Half the
// window's shorter side is 45 units; toward an edge that lies nearer the press than that, each
// pixel counts for more (up to kMaxBoost times), so that a drag from the press to any edge of the
// window gives kReach units. The scale of each way is fixed at the press: a finger that goes back
// over its path takes its units back, and a slow drag stays slow.
#include "runtime/Math.h"

namespace st {

class DragScale {
public:
    static constexpr float kUnitsPerShortSide = 90;
    /// Units between the press and each edge of the window, less kEdgeMargin.
    static constexpr float kReach = 40;
    static constexpr float kMaxBoost = 4;
    /// Share of the shorter side along each edge that a drag need not reach.
    static constexpr float kEdgeMargin = 0.03f;

    DragScale() = default;
    DragScale(Vec2 screen, Vec2 press);

    /// Units from the press to `position` (pixels, origin bottom left).
    Vec2 UnitsAt(Vec2 position) const;
    /// Pixels per unit along a drag from the press that heads along `direction` (its signs
    /// choose the ways): a straight drag keeps one scale to its end.
    Vec2 PixelsPerUnit(Vec2 direction) const;

private:
    Vec2 press_{};
    // Units per pixel toward each edge.
    float left_ = kUnitsPerShortSide / 540, right_ = left_, down_ = left_, up_ = left_;
};

}  // namespace st
