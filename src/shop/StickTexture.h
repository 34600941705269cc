#pragma once
// Dresses its stick, when the stick starts, in the material of the chosen stick texture: sticks
// that exist keep theirs when the player chooses another, those made afterwards wear the new one.
// A chosen id that names none of `materials` leaves the stick in its template's material.
#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/MeshRenderer.h"

namespace st {

class StickTexture : public ComponentT<StickTexture> {
public:
    /// The materials a stick can wear (at least one), set in the scene.
    std::vector<Material> materials;
    std::string _currentMaterialId = "DefaultStickMaterial";
    Material _currentMaterial;

    void Start() override;
    /// Wears the first material named `_currentMaterialId`; the argument is not looked at.
    void ChangeMaterial(const std::string& materialId);
};

}  // namespace st
