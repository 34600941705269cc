/*
 * One constant table of captions and materials feeds both functions: the first gives a view of it
 * in place, the second copies out its materials in the same order, so an index means the same look
 * in either.
 */
#include "scene/StickMaterials.h"

namespace st {

namespace {
// Colours tint the textures, which are near white where the colour should show as it is.
const StickLook kLooks[] = {
    {"CLASSIC", {"DefaultStickMaterial", {0.87f, 0.72f, 0.50f, 1}, "wood", WrapMode::Repeat}},
    {"CHERRY", {"CherryStickMaterial", {0.80f, 0.46f, 0.33f, 1}, "wood", WrapMode::Repeat}},
    {"EBONY", {"EbonyStickMaterial", {0.38f, 0.29f, 0.24f, 1}, "wood", WrapMode::Repeat}},
    {"BIRCH", {"BirchStickMaterial", {0.96f, 0.94f, 0.90f, 1}, "birch", WrapMode::Repeat}},
    {"CANDY", {"CandyStickMaterial", {1, 1, 1, 1}, "candy", WrapMode::Repeat}},
    {"MARBLE", {"MarbleStickMaterial", {0.97f, 0.97f, 0.98f, 1}, "marble", WrapMode::Repeat}},
    {"CARBON", {"CarbonStickMaterial", {0.56f, 0.60f, 0.68f, 1}, "carbon", WrapMode::Repeat}},
    {"GOLD", {"GoldStickMaterial", {0.96f, 0.77f, 0.38f, 1}, "brushed", WrapMode::Repeat}},
};
}  // namespace

std::span<const StickLook> StickLooks() { return kLooks; }

// Builds a new vector at each call, so a caller may keep or change its list without touching the
// table.
std::vector<Material> StickMaterials() {
    std::vector<Material> materials;
    for (const StickLook& look : kLooks) materials.push_back(look.material);
    return materials;
}

}  // namespace st
