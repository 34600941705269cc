#pragma once
// The boxes beside each object in view that keep light off it (its neighbours in a tower, the
// table under it), for the lit pass's ambient occlusion and darkened gaps. Each is given in the
// object's own frame: its axes, unscaled, from its centre.
#include <cstdint>
#include <vector>

#include "render/Mat4.h"

namespace st {

class MeshIndex;
class SceneBatches;

inline constexpr int kMostOccluders = 4;
/// How far from an object a box still shades it, in world units.
inline constexpr float kOccluderReach = 0.3f;

/// An axis-aligned box in some object's frame.
struct LocalBox {
    Vec3 centre, half;
};

/// Up to kMostOccluders boxes near the object's box `self`, nearest first, from `near` (boxes
/// already in its frame). Boxes that lie flush side by side, as a row of sticks does, are merged
/// into one, closing the narrow gaps between them; each is cut to the reach around the object, so
/// that a table stays a slab under it. A box sunk deep into the object on every axis shades nothing.
std::vector<LocalBox> PickOccluders(const LocalBox& self, std::vector<LocalBox> near);

/// Sets the occluders of every caster in view from all the frame's objects.
void FindOccluders(SceneBatches& batches, const MeshIndex& meshes);

/// Six half floats a box, two to a word, as the lit vertex shader unpacks them; zeros for none.
void PackOccluders(const std::vector<LocalBox>& boxes, std::uint32_t (&words)[12]);

}  // namespace st
