/*
 * Maps mesh content to ids through a hash table whose hits are confirmed by a full comparison.
 * Find tries the previous answer, then the hash, and only then validates and stores a copy. Sweep
 * empties entries that have gone unused and queues their ids for Insert to hand out again, so ids
 * stay valid as indices into the entries.
 */
#include "render/MeshIndex.h"

#include <algorithm>
#include <cstring>

namespace st {

namespace {
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // Equality is bitwise, in step with the hash: 0.0 and -0.0 count as different. The empty check
    // keeps a null data pointer away from memcmp.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameContent(const Mesh& a, const Mesh& b) {
    return SameBytes(a.uv, b.uv) && SameBytes(a.indices, b.indices) && SameBytes(a.vertices, b.vertices) &&
           SameBytes(a.normals, b.normals);
}

template <class T>
std::uint64_t HashBytes(std::uint64_t h, const std::vector<T>& v) {
    // The loop reads whole 4-byte words, so an element size that is no multiple of 4 would make it
    // read past the end.
    static_assert(sizeof(T) % 4 == 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(v.data());
    for (std::size_t i = 0; i < v.size() * sizeof(T); i += 4) {
        std::uint32_t word;
        std::memcpy(&word, bytes + i, 4);
        h = (h ^ word) * 0x100000001B3ull;
    }
    // Mixing in the length makes the hash depend on where one array stops and the next begins.
    return (h ^ v.size()) * 0x9E3779B97F4A7C15ull;
}

std::uint64_t Hash(const Mesh& m) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    h = HashBytes(h, m.vertices);
    h = HashBytes(h, m.normals);
    h = HashBytes(h, m.uv);
    return HashBytes(h, m.indices);
}

bool Drawable(const Mesh& m) {
    const std::size_t n = m.vertices.size();
    // Insert relies on there being at least one vertex when it starts the box from the front one.
    if (n == 0 || m.indices.size() < 3 || m.indices.size() % 3 != 0) return false;
    if (m.normals.size() != n || m.uv.size() != n * 2) return false;
    return std::all_of(m.indices.begin(), m.indices.end(), [n](unsigned i) { return i < n; });
}
}  // namespace

int MeshIndex::Find(const Mesh& mesh, long long frame) {
    // A repeat of the previous mesh costs one comparison and no hashing.
    if (last_ >= 0 && entries_[static_cast<std::size_t>(last_)].live &&
        SameContent(entries_[static_cast<std::size_t>(last_)].mesh, mesh)) {
        entries_[static_cast<std::size_t>(last_)].lastUsed = frame;
        return last_;
    }
    const std::uint64_t hash = Hash(mesh);
    const auto [first, end] = byHash_.equal_range(hash);
    for (auto it = first; it != end; ++it) {
        Entry& e = entries_[static_cast<std::size_t>(it->second)];
        if (SameContent(e.mesh, mesh)) {
            e.lastUsed = frame;
            return last_ = it->second;
        }
    }
    // Stored content has passed this check already, so only new content pays for the walk over its
    // indices.
    if (!Drawable(mesh)) return -1;
    return last_ = Insert(mesh, hash, frame);
}

int MeshIndex::Insert(const Mesh& mesh, std::uint64_t hash, long long frame) {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<int>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[static_cast<std::size_t>(id)];
    e.mesh = mesh;
    e.hash = hash;
    e.lastUsed = frame;
    e.live = true;
    e.min = e.max = mesh.vertices.front();
    for (const Vec3& v : mesh.vertices) {
        e.min = {std::min(e.min.x, v.x), std::min(e.min.y, v.y), std::min(e.min.z, v.z)};
        e.max = {std::max(e.max.x, v.x), std::max(e.max.y, v.y), std::max(e.max.z, v.z)};
    }
    byHash_.emplace(hash, id);
    ++live_;
    return id;
}

std::vector<int> MeshIndex::Sweep(long long frame, long long keepFrames) {
    std::vector<int> freed;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // At frame 1000 with keepFrames 600, an entry last used at 399 is freed and one used at
        // 400 stays.
        if (!e.live || e.lastUsed >= frame - keepFrames) continue;
        const int id = static_cast<int>(i);
        // Different contents may share a hash, so only the pair with this id goes. The loop must
        // stop there, since erasing invalidates the iterator.
        for (auto [it, end] = byHash_.equal_range(e.hash); it != end; ++it)
            if (it->second == id) {
                byHash_.erase(it);
                break;
            }
        e.live = false;
        e.mesh = {};
        free_.push_back(id);
        freed.push_back(id);
        --live_;
        if (last_ == id) last_ = -1;
    }
    return freed;
}

}  // namespace st
