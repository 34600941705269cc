#include "runtime/MeshRenderer.h"

#include "runtime/World.h"

namespace st {

Mesh Mesh::UnitCube() {
    Mesh m;
    struct Face {
        Vec3 normal, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        const auto base = static_cast<unsigned>(m.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            m.vertices.push_back(f.normal * 0.5f + f.u * (c[0] * 0.5f) + f.v * (c[1] * 0.5f));
            m.normals.push_back(f.normal);
            m.uv.push_back((c[0] + 1) * 0.5f);
            m.uv.push_back((c[1] + 1) * 0.5f);
        }
        for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
    }
    return m;
}

void MeshRenderer::OnEnable() { world().AddLiveRenderer(*this); }

void MeshRenderer::OnDisable() { world().RemoveLiveRenderer(*this); }

}  // namespace st
