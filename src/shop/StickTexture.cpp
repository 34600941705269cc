#include "shop/StickTexture.h"

#include "runtime/GameObject.h"
#include "shop/TextureManager.h"

namespace st {

void StickTexture::Start() {
    if (!materials.empty()) _currentMaterial = materials.front();
    const auto& chosen = TextureManager::GetCurrentStickTexture();
    // With nothing chosen, no material's name matches and the stick keeps its own.
    _currentMaterialId = chosen ? *chosen : std::string();
    ChangeMaterial(_currentMaterialId);
}

void StickTexture::ChangeMaterial(const std::string& /*materialId*/) {
    for (const Material& material : materials) {
        if (material.name != _currentMaterialId) continue;
        _currentMaterial = material;
        if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) renderer->material = material;
        return;
    }
}

}  // namespace st
