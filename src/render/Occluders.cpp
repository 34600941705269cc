/*
 * Finds, for each caster in view, the few neighbouring boxes that shade it, and packs them into
 * its Instance for the GPU. FindOccluders places every instance in the world, sorts the casters
 * into a grid of cells, gathers the neighbours within reach and turns their boxes into the
 * object's own frame. PickOccluders then cuts, merges and ranks those boxes, and PackOccluders
 * stores the result as half floats. The batches must already be collected, and their mesh ids
 * still live, because instances, bounds and batch ranges are read by shared index.
 */
#include "render/Occluders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "render/MeshIndex.h"
#include "render/SceneBatches.h"

namespace st {

namespace {
// Faces within this of each other count as flush, for merging boxes side by side.
constexpr float kFlush = 0.03f;
// Deeper than this into the object on all three axes, a box is inside it rather than beside it.
constexpr float kSunk = 0.05f;
// Cells of the search grid, in world units: a stick spans at most two along each axis.
constexpr float kCell = 4.5f;

float Axis(Vec3 v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
void SetAxis(Vec3& v, int k, float value) { (k == 0 ? v.x : k == 1 ? v.y : v.z) = value; }

struct Span {
    Vec3 lo, hi;
    Span() = default;
    explicit Span(const LocalBox& b) : lo(b.centre - b.half), hi(b.centre + b.half) {}
    LocalBox Box() const { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

// The gap between two spans, 0 where they touch or overlap.
float Gap(const Span& a, const Span& b) {
    // At most one of the two differences on an axis is positive, so d holds the separation per
    // axis; boxes 3 apart on x and 4 on y are 5 apart.
    Vec3 d;
    for (int k = 0; k < 3; ++k)
        SetAxis(d, k, std::max({0.0f, Axis(b.lo, k) - Axis(a.hi, k), Axis(a.lo, k) - Axis(b.hi, k)}));
    return d.Length();
}

// Two spans that together make one box: equal on two axes and meeting on the third.
bool Mergeable(const Span& a, const Span& b) {
    int differing = -1;
    for (int k = 0; k < 3; ++k) {
        const bool same =
            std::fabs(Axis(a.lo, k) - Axis(b.lo, k)) <= kFlush && std::fabs(Axis(a.hi, k) - Axis(b.hi, k)) <= kFlush;
        if (same) continue;
        // With two differing axes the enclosing box would cover space that neither span fills.
        if (differing >= 0) return false;
        differing = k;
    }
    // Equal on all three axes: duplicates collapse into one.
    if (differing < 0) return true;
    // Spans 0..1 and 1.02..2 pass, since the gap of 0.02 is within kFlush, and become 0..2.
    return Axis(b.lo, differing) <= Axis(a.hi, differing) + kFlush &&
           Axis(a.lo, differing) <= Axis(b.hi, differing) + kFlush;
}

std::uint32_t BitsOf(float value) {
    std::uint32_t bits = 0;  // memcpy, not std::bit_cast: the page's library has none
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Converts to a half float, with ties going to the even mantissa. Magnitudes too small for a
// normal half become a signed zero, and those too large, infinity included, become the largest
// finite half. For 1.0, 0x3f800000 >> 13 is 0x1fc00, and taking off 112 << 10 (0x1c000) leaves
// 0x3c00.
std::uint16_t Half(float value) {
    const std::uint32_t bits = BitsOf(value);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    const float magnitude = std::fabs(value);
    if (!(magnitude >= 6.1035156e-5f)) return static_cast<std::uint16_t>(sign);  // zero, tiny or NaN
    if (magnitude >= 65504.0f) return static_cast<std::uint16_t>(sign | 0x7bffu);
    const std::uint32_t m = BitsOf(magnitude);
    // Rebias the exponent and round the mantissa to nearest, carrying into the exponent.
    const std::uint32_t rounded = m + 0x00000fffu + ((m >> 13) & 1u);
    return static_cast<std::uint16_t>(sign | (((rounded >> 13) - (112u << 10)) & 0x7fffu));
}

// An object's box in the world: its frame (origin, unit axes) and its box in that frame.
struct Placed {
    Vec3 origin, axes[3];
    LocalBox self;  // in its own frame
    Bounds bounds;  // in the world
};

// Splits the instance's matrix into unit axes and a scale. The scale is moved into the box, so
// distances in the object's frame stay in world units and can be compared with kOccluderReach. A
// column of length 0 gives a zero axis instead of a division by zero.
Placed PlaceOf(const Instance& in, const Bounds& bounds, Vec3 meshMin, Vec3 meshMax) {
    Placed p;
    p.origin = {in.rows[3], in.rows[7], in.rows[11]};
    Vec3 scale;
    for (int c = 0; c < 3; ++c) {
        const Vec3 column{in.rows[c], in.rows[4 + c], in.rows[8 + c]};
        const float length = column.Length();
        SetAxis(scale, c, length);
        p.axes[c] = length > 0 ? column * (1.0f / length) : Vec3{};
    }
    const Vec3 centre = (meshMin + meshMax) * 0.5f, half = (meshMax - meshMin) * 0.5f;
    p.self = {{centre.x * scale.x, centre.y * scale.y, centre.z * scale.z},
              {std::fabs(half.x * scale.x), std::fabs(half.y * scale.y), std::fabs(half.z * scale.z)}};
    p.bounds = bounds;
    return p;
}

// `other`'s box as an axis-aligned box in `frame`'s frame (round it, when they are turned apart).
LocalBox InFrame(const Placed& frame, const Placed& other) {
    Vec3 centre = other.origin;
    for (int c = 0; c < 3; ++c) centre = centre + other.axes[c] * Axis(other.self.centre, c);
    LocalBox box;
    const Vec3 d = centre - frame.origin;
    for (int k = 0; k < 3; ++k) {
        SetAxis(box.centre, k, Dot(d, frame.axes[k]));
        float extent = 0;
        // Each of the other box's half sizes counts by how far its axis leans along this one. With
        // equal axes the size is unchanged; a square of half size 1 turned by 45 degrees gets 0.71
        // + 0.71 = 1.41.
        for (int j = 0; j < 3; ++j) extent += std::fabs(Dot(frame.axes[k], other.axes[j])) * Axis(other.self.half, j);
        SetAxis(box.half, k, extent);
    }
    return box;
}

using CellKey = std::uint64_t;

// Packs three cell numbers into 21 bits each, offset by 2^20 so that negative ones fit: cell -1 is
// stored as 1048575. Cells beyond that range wrap and may share a key, which only adds candidates
// that the box test in FindOccluders drops.
CellKey KeyOf(int x, int y, int z) {
    const auto part = [](int v) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v + (1 << 20))) & 0x1fffffu;
    };
    return part(x) << 42 | part(y) << 21 | part(z);
}

// floor, not a plain cast, which would put -0.1 and 0.1 into the same cell 0 and make that cell
// twice as wide.
int CellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }

template <class F>
void ForCells(const Bounds& b, float grow, F visit) {
    for (int x = CellOf(b.min.x - grow); x <= CellOf(b.max.x + grow); ++x)
        for (int y = CellOf(b.min.y - grow); y <= CellOf(b.max.y + grow); ++y)
            for (int z = CellOf(b.min.z - grow); z <= CellOf(b.max.z + grow); ++z) visit(KeyOf(x, y, z));
}
}  // namespace

// Works in the frame of `self`. Cutting comes before merging, so that boxes ending at different
// distances past the reach get the same cut face and can merge; ranking comes last, so that a
// merged row takes one of the few places.
std::vector<LocalBox> PickOccluders(const LocalBox& self, std::vector<LocalBox> near) {
    const Span own(self);
    std::vector<Span> spans;
    for (const LocalBox& b : near) {
        Span s(b);
        bool empty = false, sunk = true;
        for (int k = 0; k < 3; ++k) {
            SetAxis(s.lo, k, std::max(Axis(s.lo, k), Axis(own.lo, k) - kOccluderReach));
            SetAxis(s.hi, k, std::min(Axis(s.hi, k), Axis(own.hi, k) + kOccluderReach));
            empty = empty || Axis(s.lo, k) >= Axis(s.hi, k);
            // How far the two overlap on this axis, negative when apart. With the object at 0..1
            // and the box at 0.97..1.3 it is 0.03, which still counts as beside it.
            const float depth = std::min(Axis(s.hi, k) - Axis(own.lo, k), Axis(own.hi, k) - Axis(s.lo, k));
            sunk = sunk && depth > kSunk;
        }
        if (!empty && !sunk) spans.push_back(s);
    }
    // Starts over after each merge, because the grown span may now match one it was already
    // compared with. Each merge removes a span, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < spans.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < spans.size(); ++j) {
                if (!Mergeable(spans[i], spans[j])) continue;
                for (int k = 0; k < 3; ++k) {
                    SetAxis(spans[i].lo, k, std::min(Axis(spans[i].lo, k), Axis(spans[j].lo, k)));
                    SetAxis(spans[i].hi, k, std::max(Axis(spans[i].hi, k), Axis(spans[j].hi, k)));
                }
                spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
    }
    // Touching boxes all have a gap of 0; the stable sort keeps them in their given order, so the
    // choice among them does not vary.
    std::stable_sort(spans.begin(), spans.end(),
                     [&own](const Span& a, const Span& b) { return Gap(own, a) < Gap(own, b); });
    if (spans.size() > kMostOccluders) spans.resize(kMostOccluders);
    std::vector<LocalBox> boxes;
    for (const Span& s : spans) boxes.push_back(s.Box());
    return boxes;
}

// Box i fills words 3i to 3i + 2, so the second box starts at word 3. Boxes past kMostOccluders
// are ignored.
void PackOccluders(const std::vector<LocalBox>& boxes, std::uint32_t (&words)[12]) {
    std::uint16_t halves[24] = {};
    for (std::size_t i = 0; i < boxes.size() && i < kMostOccluders; ++i) {
        const float values[6] = {boxes[i].centre.x, boxes[i].centre.y, boxes[i].centre.z,
                                 boxes[i].half.x,   boxes[i].half.y,   boxes[i].half.z};
        for (int k = 0; k < 6; ++k) halves[i * 6 + static_cast<std::size_t>(k)] = Half(values[k]);
    }
    // unpackHalf2x16 takes the first of a pair from the low bits.
    for (int w = 0; w < 12; ++w)
        words[w] = static_cast<std::uint32_t>(halves[w * 2]) | static_cast<std::uint32_t>(halves[w * 2 + 1]) << 16;
}

void FindOccluders(SceneBatches& batches, const MeshIndex& meshes) {
    std::vector<Instance>& instances = batches.Instances();
    const std::vector<Bounds>& bounds = batches.InstanceBounds();
    std::vector<Placed> placed(instances.size());
    std::vector<std::pair<CellKey, int>> cells;  // casters by the cells they reach
    std::vector<int> large;                      // the surfaces, checked against every object
    for (const Batch& b : batches.Batches()) {
        const Vec3 lo = meshes.Min(b.geometry), hi = meshes.Max(b.geometry);
        for (int i = b.first; i < b.first + b.count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            placed[at] = PlaceOf(instances[at], bounds[at], lo, hi);
            // Instances after the batch's casters are too wide for the grid to narrow down, so
            // they skip it.
            if (i >= b.first + b.casters)
                large.push_back(i);
            else
                ForCells(bounds[at], 0, [&](CellKey key) { cells.emplace_back(key, i); });
        }
    }
    // The equal_range lookup below needs the cells ordered by key.
    std::sort(cells.begin(), cells.end());
    std::vector<int> candidates;
    std::vector<LocalBox> near;
    for (const Batch& b : batches.Batches())
        for (int i = b.first; i < b.first + b.seen; ++i) {
            const Placed& self = placed[static_cast<std::size_t>(i)];
            candidates = large;
            ForCells(self.bounds, kOccluderReach, [&](CellKey key) {
                auto range = std::equal_range(cells.begin(), cells.end(), std::pair<CellKey, int>{key, -1},
                                              [](const auto& x, const auto& y) { return x.first < y.first; });
                for (auto it = range.first; it != range.second; ++it) candidates.push_back(it->second);
            });
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            near.clear();
            for (const int j : candidates) {
                if (j == i) continue;
                const Bounds& other = placed[static_cast<std::size_t>(j)].bounds;
                const Bounds& mine = self.bounds;
                if (other.min.x > mine.max.x + kOccluderReach || other.max.x < mine.min.x - kOccluderReach ||
                    other.min.y > mine.max.y + kOccluderReach || other.max.y < mine.min.y - kOccluderReach ||
                    other.min.z > mine.max.z + kOccluderReach || other.max.z < mine.min.z - kOccluderReach)
                    continue;
                near.push_back(InFrame(self, placed[static_cast<std::size_t>(j)]));
            }
            PackOccluders(PickOccluders(self.self, near), instances[static_cast<std::size_t>(i)].occluders);
        }
}

}  // namespace st
