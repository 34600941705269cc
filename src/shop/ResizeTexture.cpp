/*
 * Start and Update both run Calculate, which compares the object's local scale with the one last
 * handled and stops if they match. A new scale either brings back the plain cube, at unit size, or
 * is stored and written into the mesh as texture coordinates.
 */
#include "shop/ResizeTexture.h"

#include "runtime/GameObject.h"
#include "runtime/Transform.h"

namespace st {

namespace {
bool SameScale(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    // Compares squared lengths, so scales less than about 0.00001 apart count as equal.
    return Dot(d, d) < 9.99999944e-11f;
}
}  // namespace

void ResizeTexture::Calculate() {
    const Vec3 scale = transform().LocalScale();
    if (SameScale(scale, _currentScale)) return;
    if (CheckForDefaultSize()) return;
    // Must come before SetupUvMap, which reads the stored scale.
    _currentScale = scale;
    Mesh* mesh = GetMesh();
    // 48 floats are the 24 vertices with two coordinates each.
    if (!mesh || mesh->uv.size() < 48) return;
    SetupUvMap(mesh->uv);
    mesh->name = "Cube Instance";
    // Coordinates now run past 1, for example to 4.5 on a side of 4.5, so the texture has to
    // repeat.
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) renderer->material.wrapMode = WrapMode::Repeat;
}

Mesh* ResizeTexture::GetMesh() {
    auto* renderer = gameObject().GetComponent<MeshRenderer>();
    return renderer ? &renderer->mesh : nullptr;
}

std::vector<float>& ResizeTexture::SetupUvMap(std::vector<float>& meshUVs) const {
    const float x = _currentScale.x, y = _currentScale.y, z = _currentScale.z;
    const float uv[24][2] = {{0, 0}, {x, 0}, {0, y}, {x, y}, {x, 0}, {0, 0}, {x, 0}, {0, 0},
                             {x, z}, {0, z}, {x, y}, {0, y}, {x, z}, {x, 0}, {0, 0}, {0, z},
                             {0, 0}, {0, y}, {z, y}, {z, 0}, {0, 0}, {0, y}, {z, y}, {z, 0}};
    for (std::size_t i = 0; i < 24; ++i) {
        meshUVs[i * 2] = uv[i][0];
        meshUVs[i * 2 + 1] = uv[i][1];
    }
    return meshUVs;
}

bool ResizeTexture::CheckForDefaultSize() {
    // The new scale is the one to test: testing the stored one would keep an object that once
    // stood at the unit size from ever being tiled again.
    const Vec3 scale = transform().LocalScale();
    if (!SameScale(scale, {1, 1, 1})) return false;
    _currentScale = scale;
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) renderer->mesh = Mesh::UnitCube();
    return true;
}

}  // namespace st
