/*
 * Turns the list of renderers into flat instance arrays and the batches that index them. Collect
 * drops what cannot be drawn, sorts each object into a slot by its batch key and by visibility,
 * then writes the slots out one after another. Slots live on between frames, while the instances
 * and batches are rebuilt each time. KeepForShadow runs after Collect and only reorders casters
 * inside their batch.
 */
#include "render/SceneBatches.h"

#include <algorithm>
#include <cmath>

#include "render/MeshIndex.h"
#include "runtime/Transform.h"

namespace st {

// The default box is inside out, so the first point added becomes both corners.
void Bounds::Add(Vec3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

namespace {
// The sign tells whether the transform mirrors, and a value near zero that it flattens the object.
float Determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

Instance MakeInstance(const Mat4& m, Color c, float variant) {
    Instance in{};
    // The bottom row is left out: for a model matrix it is 0, 0, 0, 1.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col) in.rows[r * 4 + col] = m.at(r, col);
    in.color[0] = c.r;
    in.color[1] = c.g;
    in.color[2] = c.b;
    in.color[3] = c.a;
    in.variant = variant;
    return in;
}

// Whether the box lies wholly outside one of the six planes of the clip volume.
bool OutsideView(const Mat4& m, const Bounds& box) {
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {1.0f, -1.0f}) {
            float plane[4];
            // A clip-space point is inside when -w <= x <= w, and likewise for y and z, so row 3
            // plus or minus an axis row gives a plane that is non-negative inside.
            for (int c = 0; c < 4; ++c) plane[c] = m.at(3, c) + side * m.at(axis, c);
            // The corner farthest along the plane's normal.
            const float x = plane[0] > 0 ? box.max.x : box.min.x, y = plane[1] > 0 ? box.max.y : box.min.y,
                        z = plane[2] > 0 ? box.max.z : box.min.z;
            // If even the farthest corner is behind the plane, the whole box is. A box near a
            // corner of the view may be outside without failing any single plane, and is then
            // kept.
            if (plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0) return true;
        }
    return false;
}

// Packs geometry into the upper 32 bits, texture from bit 3, wrap from bit 1 and mirroring into
// bit 0. Geometry 1, texture 2, wrap 1, mirrored gives a low word of 16 + 2 + 1 = 19. Keys stay
// distinct only while wrap fits two bits and texture 29.
std::uint64_t KeyOf(const Batch& b) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(b.geometry)) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(b.texture)) << 3 |
           static_cast<std::uint64_t>(b.wrap) << 1 | (b.mirrored ? 1u : 0u);
}
}  // namespace

// The value sticks to the renderer's address for as long as it keeps being collected, so its
// texture does not jump between frames. The first object gets about 0.618, the second 0.236.
float SceneBatches::VariantOf(const MeshRenderer* r, long long frame) {
    auto [it, added] = variants_.try_emplace(r, Variant{0, frame});
    if (added) {
        // Golden-ratio steps spread the values evenly, in the order objects first appear.
        const double step = 0.6180339887498949 * ++variantsGiven_;
        it->second.value = static_cast<float>(step - std::floor(step));
    }
    it->second.lastSeen = frame;
    return it->second.value;
}

void SceneBatches::Collect(const std::vector<MeshRenderer*>& renderers, MeshIndex& meshes,
                           const std::function<int(std::string_view)>& textureId, long long frame, const View& view) {
    // Clearing the lists keeps their memory and the slots' positions, which slotOf_ refers to.
    for (Slot& s : slots_) {
        s.seen.clear();
        s.unseen.clear();
        s.others.clear();
    }
    casterBounds_ = seenCasterBounds_ = {};
    seen_ = 0;
    for (const MeshRenderer* r : renderers) {
        if (!r->visible || r->Expired()) continue;
        const int geometry = meshes.Find(r->mesh, frame);
        if (geometry < 0) continue;
        const Mat4 model = ModelMatrix(r->transform());
        const float det = Determinant3(model);
        if (!(std::fabs(det) > 1e-12f)) continue;  // flattened to nothing (or not a number)
        Batch key{geometry, textureId(r->material.texture), r->material.wrapMode, det < 0};
        // The index stored for a new key is the size before the push, which is where the new slot
        // lands.
        auto [it, added] = slotOf_.try_emplace(KeyOf(key), static_cast<int>(slots_.size()));
        if (added) slots_.push_back({key, {}, {}, {}});
        Slot& slot = slots_[static_cast<std::size_t>(it->second)];

        // World box of the mesh's box: the centre moves, the half extents go through |M|.
        const Vec3 lo = meshes.Min(geometry), hi = meshes.Max(geometry);
        const Vec3 centre = model.TransformPoint((lo + hi) * 0.5f);
        const Vec3 half = (hi - lo) * 0.5f;
        Vec3 extent;
        for (int row = 0; row < 3; ++row) {
            // Absolute values give the largest reach along each world axis. Half extents of 1 and
            // 1 turned by 45 degrees reach 0.707 + 0.707, about 1.414.
            const float e = std::fabs(model.at(row, 0)) * half.x + std::fabs(model.at(row, 1)) * half.y +
                            std::fabs(model.at(row, 2)) * half.z;
            (row == 0 ? extent.x : row == 1 ? extent.y : extent.z) = e;
        }
        Placed placed{MakeInstance(model, r->material.color, VariantOf(r, frame)), {}, 0};
        placed.box.Add(centre - extent);
        placed.box.Add(centre + extent);
        const bool inView = !OutsideView(view.viewProjection, placed.box);
        // Extents are half widths, hence the doubling: a half width of 10 still casts, anything
        // more does not.
        if (std::max({extent.x, extent.y, extent.z}) * 2 <= kLargestCaster) {
            casterBounds_.Add(centre - extent);
            casterBounds_.Add(centre + extent);
            if (inView) {
                seenCasterBounds_.Add(centre - extent);
                seenCasterBounds_.Add(centre + extent);
                const Vec3 d = centre - view.position;
                placed.distance = Dot(d, d);
                slot.seen.push_back(placed);
                ++seen_;
            } else {
                slot.unseen.push_back(placed);
            }
        } else {
            // Large objects are few; they are drawn wherever they are.
            slot.others.push_back(placed);
            ++seen_;
        }
    }
    instances_.clear();
    bounds_.clear();
    distances_.clear();
    batches_.clear();
    for (Slot& s : slots_) {
        if (s.Empty()) continue;
        Batch b = s.batch;
        // The counts are nested prefixes: 3 seen, 2 unseen and 1 other give seen 3, casters 5 and
        // count 6.
        b.first = static_cast<int>(instances_.size());
        b.seen = static_cast<int>(s.seen.size());
        b.casters = b.seen + static_cast<int>(s.unseen.size());
        b.count = b.casters + static_cast<int>(s.others.size());
        // Until KeepForShadow narrows it, every caster counts.
        b.shadowCasters = b.casters;
        std::stable_sort(s.seen.begin(), s.seen.end(),
                         [](const Placed& x, const Placed& y) { return x.distance < y.distance; });
        // This order must match the counts above, and the three arrays must grow together because
        // one index serves them all.
        for (const std::vector<Placed>* list : {&s.seen, &s.unseen, &s.others})
            for (const Placed& p : *list) {
                instances_.push_back(p.instance);
                bounds_.push_back(p.box);
                distances_.push_back(p.distance);
            }
        batches_.push_back(b);
    }
    // A renderer missing for more than 300 frames loses its entry at the next cleanup and gets a
    // new value if it returns.
    if (frame % 300 == 0) std::erase_if(variants_, [frame](const auto& v) { return v.second.lastSeen < frame - 300; });
    // Slots of geometry that went away would otherwise pile up.
    if (slots_.size() > 4 * batches_.size() + 64) {
        // Erasing shifts the remaining slots, so the indices in slotOf_ have to be rebuilt.
        std::erase_if(slots_, [](const Slot& s) { return s.Empty(); });
        slotOf_.clear();
        for (std::size_t i = 0; i < slots_.size(); ++i) slotOf_[KeyOf(slots_[i].batch)] = static_cast<int>(i);
    }
}

void SceneBatches::KeepForShadow(const std::function<bool(const Bounds&)>& reaches) {
    for (Batch& b : batches_) {
        // Partitions the unseen casters in place. With first 10, seen 3 and casters 5 it looks at
        // 13 and 14; if only 14 reaches, the two swap and shadowCasters becomes 4.
        int kept = b.first + b.seen;
        for (int i = kept; i < b.first + b.casters; ++i) {
            if (!reaches(bounds_[static_cast<std::size_t>(i)])) continue;
            // Instance, box and distance move together, or the index would no longer describe one
            // object.
            std::swap(instances_[static_cast<std::size_t>(i)], instances_[static_cast<std::size_t>(kept)]);
            std::swap(bounds_[static_cast<std::size_t>(i)], bounds_[static_cast<std::size_t>(kept)]);
            std::swap(distances_[static_cast<std::size_t>(i)], distances_[static_cast<std::size_t>(kept)]);
            ++kept;
        }
        b.shadowCasters = kept - b.first;
    }
}

}  // namespace st
