#pragma once
// What the renderer draws for a scene object: a mesh (the unit cube, or a per-object copy
// whose texture coordinates can be rewritten) with its own material.
#include <memory>
#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Math.h"

namespace st {

enum class WrapMode { Repeat, Clamp, Mirror };

struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    std::string texture;  // name of a texture the renderer knows; empty: plain colour
    WrapMode wrapMode = WrapMode::Repeat;
};

/// The 24-vertex unit cube: four vertices per face so each face has its own texture coordinates.
struct Mesh {
    std::string name = "Cube";
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<float> uv;  // two floats per vertex
    std::vector<unsigned> indices;
    static Mesh UnitCube();
};

class MeshRenderer : public ComponentT<MeshRenderer> {
public:
    Material material;  // the object's own copy, as sticks each colour their own
    /// The object's own mesh; shared with nobody, so its uv can be rewritten.
    Mesh mesh = Mesh::UnitCube();
    bool visible = true;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace st
