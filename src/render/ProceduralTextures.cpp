#include "render/ProceduralTextures.h"

#include <iterator>
#include <memory>
#include <mutex>

#include "render/StickPatterns.h"
#include "render/WoodTexture.h"

namespace st {

namespace {
const TextureRecipe kRecipes[] = {
    // Varnished sticks shine a little; the table is matt, which also spares most pixels the work.
    {"wood", {0.22f, 48}, [] { return StickWood(512); }},
    {"table", {0.0f, 24}, [] { return TablePlanks(1024); }},
    // The shop's textures: stone and metal shine more than wood, the weave a little.
    {"candy", {0.30f, 40}, [] { return CandyStripes(256); }},
    {"marble", {0.45f, 64}, [] { return Marble(256); }},
    {"carbon", {0.35f, 32}, [] { return CarbonWeave(256); }},
    {"birch", {0.08f, 16}, [] { return BirchBark(256); }},
    {"brushed", {0.70f, 80}, [] { return BrushedMetal(256); }},
};
}  // namespace

std::span<const TextureRecipe> ProceduralTextures() { return kRecipes; }

const TextureImage* ProceduralImage(std::string_view name) {
    // One flag per recipe, so that different textures are made at the same time.
    constexpr std::size_t kCount = std::size(kRecipes);
    static std::once_flag once[kCount];
    static std::unique_ptr<TextureImage> made[kCount];
    for (std::size_t i = 0; i < kCount; ++i)
        if (kRecipes[i].name == name) {
            std::call_once(once[i], [i] { made[i] = std::make_unique<TextureImage>(kRecipes[i].make()); });
            return made[i].get();
        }
    return nullptr;
}

ProceduralPrefetch::ProceduralPrefetch() {
    for (const TextureRecipe& recipe : kRecipes)
        making_.push_back(std::async(std::launch::async, [name = recipe.name] { ProceduralImage(name); }));
}

}  // namespace st
