#pragma once
// The shop's stick textures that are not plain wood, made in code. Each repeats seamlessly, so a
// face tiled by its scale shows no seams; near white where the material's own colour should show.
#include "render/TextureImage.h"

namespace st {

/// Red and white stripes turning round the stick.
TextureImage CandyStripes(int size);
/// White stone with soft grey veins.
TextureImage Marble(int size);
/// A fine twill of dark fibre bundles.
TextureImage CarbonWeave(int size);
/// Pale bark with dark dashes across it on layer 0; its pale end grain on layer 1.
TextureImage BirchBark(int size);
/// Metal brushed along the stick.
TextureImage BrushedMetal(int size);

}  // namespace st
