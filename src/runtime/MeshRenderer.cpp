#include "runtime/MeshRenderer.h"

#include "runtime/World.h"

namespace st {

Mesh Mesh::UnitCube() {
    // The customary vertex order of a 24-vertex cube, which texture tiling by scale writes to:
    // the faces across z take vertices 0-3 and 6, 7, 10, 11; those across y 4, 5, 8, 9 and
    // 12-15; those across x 16-19 and 20-23. Each face's (u, v) at rest runs along the axes named.
    struct Face {
        Vec3 normal, u, v;
        int entries[4];
    };
    struct Corner {
        float u, v;
    };
    static constexpr Corner kRest[24] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 0}, {0, 0},
                                         {1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1},
                                         {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Face faces[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 1, 2, 3}},      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {4, 5, 8, 9}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {6, 7, 10, 11}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {12, 13, 14, 15}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {16, 17, 18, 19}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {20, 21, 22, 23}},
    };
    Mesh m;
    m.vertices.resize(24);
    m.normals.resize(24);
    m.uv.resize(48);
    for (const Face& f : faces) {
        for (int e : f.entries) {
            const Corner c = kRest[e];
            m.vertices[static_cast<std::size_t>(e)] = f.normal * 0.5f + f.u * (c.u - 0.5f) + f.v * (c.v - 0.5f);
            m.normals[static_cast<std::size_t>(e)] = f.normal;
            m.uv[static_cast<std::size_t>(e) * 2] = c.u;
            m.uv[static_cast<std::size_t>(e) * 2 + 1] = c.v;
        }
        // Two triangles over the face's corners in turn about its normal, facing out.
        int ring[4];
        for (int e : f.entries) {
            const Corner c = kRest[e];
            const int at = c.v < 0.5f ? (c.u < 0.5f ? 0 : 1) : (c.u < 0.5f ? 3 : 2);
            ring[at] = e;
        }
        for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<unsigned>(ring[i]));
    }
    return m;
}

void MeshRenderer::OnEnable() { world().AddLiveRenderer(*this); }

void MeshRenderer::OnDisable() { world().RemoveLiveRenderer(*this); }

}  // namespace st
