#pragma once
// A pointing hand for the hints, painted in code: white with a dark outline, the index finger up.
// Registered in UiTextures under kHandPicture on the first call; an Image names it as its sprite.
#include <cstdint>
#include <vector>

#include "runtime/Math.h"

namespace st {

inline constexpr const char* kHandPicture = "hint-hand";
inline constexpr int kHandWidth = 96, kHandHeight = 128;
/// Where the fingertip is, as a pivot of the picture (0..1, from its bottom left).
inline constexpr Vec2 kHandFingertip{0.40f, 0.985f};

/// kHandWidth x kHandHeight straight-alpha pixels, rows top down.
std::vector<std::uint8_t> PaintHand();
void RegisterHandPicture();

}  // namespace st
