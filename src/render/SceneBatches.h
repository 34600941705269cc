#pragma once
// The frame's mesh renderers sorted into batches that one draw each can show: the same mesh
// content, texture, wrap mode and facing. Hidden renderers and those destroyed this frame are
// left out. CPU only; the GPU side uploads the batches' objects once and draws each batch.
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/Mat4.h"
#include "runtime/MeshRenderer.h"

namespace st {

class MeshIndex;

/// One object as the vertex shader takes it: world-from-local as three rows, its colour, a
/// number in [0, 1) of its own that shifts its texture, so that equal objects do not look cloned,
/// and the boxes beside it that shade it (Occluders.h; none until they are found).
struct Instance {
    float rows[12];
    float color[4];
    float variant;
    std::uint32_t occluders[12];
};

struct Bounds {
    Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
    bool Empty() const { return min.x > max.x; }
    void Add(Vec3 p);
};

struct Batch {
    int geometry = 0;  // a MeshIndex id
    int texture = 0;
    WrapMode wrap = WrapMode::Repeat;
    bool mirrored = false;  // a negative scale turns the triangles' winding
    int first = 0;          // into Instances()
    int count = 0;
    int casters = 0;        // the first `casters` of the batch cast shadows,
    int seen = 0;           // the first `seen` of those are in the camera's view,
    int shadowCasters = 0;  // and the first `shadowCasters` reach the shadow map (KeepForShadow)
};

/// Where the frame is seen from.
struct View {
    Vec3 position;
    Mat4 viewProjection;
};

class SceneBatches {
public:
    /// Objects wider than this (a table top) take shadows but cast none, so that the shadow map
    /// is spent on what stands on them.
    static constexpr float kLargestCaster = 20;

    /// `textureId` names a material's texture by a small number; `frame` marks the mesh ids used.
    /// Within a batch, casters in view come first, nearest first, so that the depth test spares
    /// the shading of what they hide; then those out of view, which may still cast shadows.
    void Collect(const std::vector<MeshRenderer*>& renderers, MeshIndex& meshes,
                 const std::function<int(std::string_view)>& textureId, long long frame, const View& view);

    const std::vector<Instance>& Instances() const { return instances_; }
    std::vector<Instance>& Instances() { return instances_; }
    /// World box of each instance, in the same order.
    const std::vector<Bounds>& InstanceBounds() const { return bounds_; }
    /// Squared distance from the viewer to an instance in view.
    float Distance(int instance) const { return distances_[static_cast<std::size_t>(instance)]; }
    /// Puts the casters out of view for which `reaches` holds right after those in view, and
    /// counts them into each batch's shadowCasters; the others cannot reach the shadow map.
    void KeepForShadow(const std::function<bool(const Bounds&)>& reaches);
    const std::vector<Batch>& Batches() const { return batches_; }
    /// World box around every shadow caster, and around those in view; empty when there is none.
    const Bounds& CasterBounds() const { return casterBounds_; }
    const Bounds& SeenCasterBounds() const { return seenCasterBounds_; }
    /// Objects in the camera's view: what the frame shows.
    int Seen() const { return seen_; }

private:
    struct Placed {
        Instance instance;
        Bounds box;
        float distance = 0;  // squared, to the viewer
    };
    struct Slot {
        Batch batch;
        std::vector<Placed> seen, unseen, others;
        bool Empty() const { return seen.empty() && unseen.empty() && others.empty(); }
    };
    struct Variant {
        float value;
        long long lastSeen;
    };
    float VariantOf(const MeshRenderer* r, long long frame);

    std::vector<Instance> instances_;
    std::vector<Bounds> bounds_;
    std::vector<float> distances_;
    std::vector<Batch> batches_;
    std::vector<Slot> slots_;
    std::unordered_map<std::uint64_t, int> slotOf_;
    Bounds casterBounds_, seenCasterBounds_;
    int seen_ = 0;
    std::unordered_map<const MeshRenderer*, Variant> variants_;
    int variantsGiven_ = 0;
};

}  // namespace st
