#include "app/TowerSight.h"

#include <algorithm>
#include <cmath>

#include "runtime/Transform.h"

namespace st {

namespace {
constexpr float kRowHeight = 0.75f;
constexpr int kRowOffset = 4;        // row r lies at (r + 4) rows above the tower's origin
constexpr float kHalfLength = 2.1f;  // a stick's ends, where a tilt shows most
constexpr float kLevelTolerance = 0.25f;
constexpr float kSlotTolerance = 0.4f;  // off its slot, once the lean of its part of the tower is allowed for
constexpr float kMaxTilt = 0.15f;       // vertical part of the long axis of a stick still lying flat

// The slot nearest a point of a row: the centre, or one unit along x and z (the rows' diagonals).
Vec3 NearestSlot(Vec3 centre, bool& middle) {
    middle = std::fabs(centre.x) + std::fabs(centre.z) < 1.0f;
    if (middle) return {0, centre.y, 0};
    return {std::copysign(1.0f, centre.x), centre.y, std::copysign(1.0f, centre.z)};
}
}  // namespace

void TowerSight::Look(const Transform& tower, const std::vector<Ref<GameObject>>& list) {
    if (sticks_.size() > list.size()) sticks_.clear();  // another tower
    sticks_.resize(list.size());
    const Quat toTower = tower.Rotation().Inverse();
    for (std::size_t i = 0; i < list.size(); ++i) {
        GameObject* object = list[i].Get();
        Stick& s = sticks_[i];
        if (!object) {
            s = Stick{};
            continue;
        }
        s.centre = tower.InverseTransformPoint(object->transform().Position());
        s.axis = toTower * object->transform().Right();
        if (s.object != object) {
            // Seen for the first time: it stands where it was put, so its slot is the one it is at.
            s.object = object;
            s.row = static_cast<int>(std::round(s.centre.y / kRowHeight)) - kRowOffset;
            s.slot = NearestSlot(s.centre, s.middle);
        }
    }
    // A tall tower leans as a whole; what shows a stick out of place is its offset from its slot
    // against that of its neighbours in the rows about it.
    std::vector<Vec3> lean(sticks_.size());
    for (std::size_t i = 0; i < sticks_.size(); ++i) {
        if (!sticks_[i].object) continue;
        Vec3 sum{};
        int n = 0;
        for (const Stick& o : sticks_)
            if (o.object && std::abs(o.row - sticks_[i].row) <= 1 && Distance(o.centre, o.slot) < 1.0f) {
                sum += o.centre - o.slot;
                ++n;
            }
        if (n > 0) lean[i] = sum / static_cast<float>(n);
    }
    for (std::size_t i = 0; i < sticks_.size(); ++i) {
        Stick& s = sticks_[i];
        if (!s.object) continue;
        const Vec3 off = s.centre - s.slot - lean[i];
        s.inPlace = std::fabs(s.centre.y - s.slot.y) < kLevelTolerance && std::fabs(s.axis.y) < kMaxTilt &&
                    std::hypot(off.x, off.z) < kSlotTolerance;
    }
}

std::vector<TowerSight::Row> TowerSight::Rows(int topRow) const {
    std::vector<Row> rows(static_cast<std::size_t>(std::max(topRow + 1, 0)));
    for (const Stick& s : sticks_) {
        if (!s.object || s.row < 0 || s.row > topRow) continue;
        Row& row = rows[static_cast<std::size_t>(s.row)];
        if (!s.inPlace)
            row.disturbed = true;
        else if (s.middle)
            row.middle = s.object;
        else
            row.edges.push_back(s.object);
    }
    return rows;
}

float TowerSight::MovedSince(const TowerSight& before, const GameObject* except) const {
    float moved = 0;
    const std::size_t n = std::min(sticks_.size(), before.sticks_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Stick& now = sticks_[i];
        const Stick& then = before.sticks_[i];
        if (!now.object || now.object != then.object || now.object == except) continue;
        for (float end : {-kHalfLength, kHalfLength}) {
            const Vec3 a = now.centre + now.axis * end;
            const Vec3 b = then.centre + then.axis * end;
            moved = std::max(moved, Distance(a, b));
        }
    }
    return moved;
}

}  // namespace st
