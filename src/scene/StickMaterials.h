#pragma once
// The textures sticks can wear, in the shop's order (its price rule goes by place): each a
// material named by its texture id, with the caption the shop shows.
#include <span>
#include <vector>

#include "runtime/MeshRenderer.h"

namespace st {

struct StickLook {
    const char* caption;
    Material material;  // its name is the texture id
};

std::span<const StickLook> StickLooks();
/// Every look's material, for a stick's StickTexture.
std::vector<Material> StickMaterials();

}  // namespace st
