#pragma once
// Tiles the texture of a box by its scale: rewrites the texture coordinates of the object's own
// cube mesh so that each face repeats the texture once per unit of its sides, and a box made
// shorter keeps texture squares of the same size. Costs a scale comparison a frame otherwise.
#include <vector>

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/MeshRenderer.h"

namespace st {

class ResizeTexture : public ComponentT<ResizeTexture> {
public:
    /// The local scale the texture coordinates were last written for.
    Vec3 _currentScale{0, 0, 0};

    void Start() override { Calculate(); }
    void Update() override { Calculate(); }

    void Calculate();
    /// The object's own mesh, none without a renderer.
    Mesh* GetMesh();
    /// Writes entries 0 to 23 (two floats each) for `_currentScale`; needs at least 24 of them.
    std::vector<float>& SetupUvMap(std::vector<float>& meshUVs) const;
    /// At the unit scale the plain cube is the tiling: puts it back and answers true.
    bool CheckForDefaultSize();
};

}  // namespace st
