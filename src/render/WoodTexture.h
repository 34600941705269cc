#pragma once
// Wood made in code. Grain runs along u, the direction a box's long faces stretch their
// texture along the box, and every pattern repeats seamlessly so tiled faces show no seams.
#include "render/TextureImage.h"

namespace st {

/// A light, varnished stick wood: growth rings and fine grain on layer 0, rings seen end on on
/// layer 1. `size` texels square, a power of two.
TextureImage StickWood(int size);
/// Pale end grain, rings seen end on, into `layer` of a square image; `darkness` 1 is the stick
/// wood's tone before its stain, less is paler.
void PaintEndGrain(TextureImage& image, int layer, float darkness);
/// A darker top of a dozen and a half planks with seams and staggered joints, for a surface
/// stretched over a large table.
TextureImage TablePlanks(int size);

}  // namespace st
