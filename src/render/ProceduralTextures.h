#pragma once
// The textures the renderer knows by name, each made in code from its recipe. A new material's
// texture is one more recipe in ProceduralTextures(); a name with no recipe draws plain.
#include <future>
#include <span>
#include <string_view>
#include <vector>

#include "render/TextureImage.h"

namespace st {

/// How a surface answers the key light beyond its colour.
struct SurfaceLook {
    float specular = 0.04f;  // strength of the highlight
    float shininess = 12;    // Blinn-Phong exponent: higher is a smaller, sharper highlight
};

struct TextureRecipe {
    std::string_view name;
    SurfaceLook look;
    TextureImage (*make)();
};

std::span<const TextureRecipe> ProceduralTextures();

/// The image of the recipe `name`, made at the first request and kept for the process (every
/// renderer shares it); nullptr for a name with no recipe.
const TextureImage* ProceduralImage(std::string_view name);

/// Starts making every recipe's image, each on a thread of its own, so that they are ready, or
/// nearly, when first drawn; its end waits for them.
class ProceduralPrefetch {
public:
    ProceduralPrefetch();

private:
    std::vector<std::future<void>> making_;
};

}  // namespace st
