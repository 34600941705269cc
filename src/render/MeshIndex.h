#pragma once
// Gives every distinct mesh content a small id, so that objects whose meshes hold the same
// vertices, normals, uv and indices share one copy on the GPU and one instanced draw. An object
// that rewrites its uv simply gets the id of its new content. Ids unused for a while are freed.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/MeshRenderer.h"

namespace st {

class MeshIndex {
public:
    /// The id of this content, used at `frame`; -1 when the mesh cannot be drawn (no triangles,
    /// normals or uv that do not match the vertices, an index past the last vertex).
    int Find(const Mesh& mesh, long long frame);
    /// The content of a live id.
    const Mesh& At(int id) const { return entries_[static_cast<std::size_t>(id)].mesh; }
    /// Corners of the content's box of vertices.
    Vec3 Min(int id) const { return entries_[static_cast<std::size_t>(id)].min; }
    Vec3 Max(int id) const { return entries_[static_cast<std::size_t>(id)].max; }
    /// Frees the ids last used before `frame - keepFrames` and returns them; they may be given
    /// again later, to other content.
    std::vector<int> Sweep(long long frame, long long keepFrames);
    int LiveCount() const { return live_; }

private:
    struct Entry {
        Mesh mesh;
        std::uint64_t hash = 0;
        Vec3 min, max;
        long long lastUsed = 0;
        bool live = false;
    };
    int Insert(const Mesh& mesh, std::uint64_t hash, long long frame);

    std::vector<Entry> entries_;
    std::unordered_multimap<std::uint64_t, int> byHash_;
    std::vector<int> free_;
    int last_ = -1;  // most meshes equal the previous one: checked first
    int live_ = 0;
};

}  // namespace st
