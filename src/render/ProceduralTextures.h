#pragma once
// The textures the renderer knows by name, each made in code from its recipe. A new material's
// texture is one more recipe in ProceduralTextures(); a name with no recipe draws plain.
#include <optional>
#include <span>
#include <string_view>

#include "render/TextureImage.h"

namespace st {

/// How a surface answers the key light beyond its colour.
struct SurfaceLook {
    float specular = 0.04f;  // strength of the highlight
    float shininess = 12;    // Blinn-Phong exponent: higher is a smaller, sharper highlight
    float metal = 0;         // 1: the highlight takes the surface's colour and it mirrors the room
};

struct TextureRecipe {
    std::string_view name;
    SurfaceLook look;
    TextureImage (*make)();
    bool prefetch = false;  // drawn in every game, so made ahead by StartProceduralPrefetch()
};

std::span<const TextureRecipe> ProceduralTextures();

/// A fresh image of the recipe `name`, for the caller to upload and let go: nothing is kept, so
/// a second request makes it again. Takes the prefetched one when there is one (waiting for it if
/// it is still being made). nullopt for a name with no recipe.
std::optional<TextureImage> TakeProceduralImage(std::string_view name);

/// Starts making each prefetch recipe not yet started or taken, on a thread of its own. Threads
/// still at work when the process exits are waited for then.
void StartProceduralPrefetch();
/// Blocks until the images that StartProceduralPrefetch() began are made; without threads it
/// makes them here, so that a caller can pay for them before play instead of at a game's start.
void FinishProceduralPrefetch();

}  // namespace st
