#pragma once
// The rectangle a stick of the stack covers seen from above, in the stack's coordinates (x, z):
// the sticks are turned only about the vertical, so their boxes stand square to the stack's axes.
#include <algorithm>
#include <cmath>
#include <optional>

#include "runtime/Math.h"
#include "runtime/Transform.h"

namespace st {

struct Footprint {
    float minX, maxX, minZ, maxZ;

    /// Of a unit box placed by `t` relative to its parent.
    static Footprint Of(const Transform& t) {
        const Quat r = t.LocalRotation();
        const Vec3 s = t.LocalScale() * 0.5f;
        const Vec3 a = r * Vec3{s.x, 0, 0}, b = r * Vec3{0, s.y, 0}, c = r * Vec3{0, 0, s.z};
        const float hx = std::fabs(a.x) + std::fabs(b.x) + std::fabs(c.x);
        const float hz = std::fabs(a.z) + std::fabs(b.z) + std::fabs(c.z);
        const Vec3 p = t.LocalPosition();
        return {p.x - hx, p.x + hx, p.z - hz, p.z + hz};
    }

    Footprint Grown(float by) const { return {minX - by, maxX + by, minZ - by, maxZ + by}; }

    /// Where the two overlap by more than a hair's breadth both ways; none where they only touch.
    std::optional<Footprint> Overlap(const Footprint& o) const {
        const Footprint f{std::max(minX, o.minX), std::min(maxX, o.maxX), std::max(minZ, o.minZ),
                          std::min(maxZ, o.maxZ)};
        if (f.maxX - f.minX <= kHair || f.maxZ - f.minZ <= kHair) return std::nullopt;
        return f;
    }

    /// True when `o` lies within this one, give or take a hair (cut edges are computed in floats).
    bool Covers(const Footprint& o) const {
        return o.minX >= minX - kHair && o.maxX <= maxX + kHair && o.minZ >= minZ - kHair && o.maxZ <= maxZ + kHair;
    }

    static constexpr float kHair = 1e-3f;
};

}  // namespace st
