#include "render/ProceduralTextures.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "render/WoodTexture.h"

namespace st {

namespace {
const TextureRecipe kRecipes[] = {
    // Varnished sticks shine a little; the table is matt, which also spares most pixels the work.
    {"wood", {0.22f, 48}, [] { return StickWood(512); }},
    {"table", {0.0f, 24}, [] { return TablePlanks(1024); }},
};
}  // namespace

std::span<const TextureRecipe> ProceduralTextures() { return kRecipes; }

const TextureImage* ProceduralImage(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<TextureImage>, std::less<>> made;
    const std::lock_guard lock(mutex);
    if (const auto it = made.find(name); it != made.end()) return it->second.get();
    for (const TextureRecipe& recipe : kRecipes)
        if (recipe.name == name)
            return made.emplace(std::string(name), std::make_unique<TextureImage>(recipe.make())).first->second.get();
    return nullptr;
}

}  // namespace st
