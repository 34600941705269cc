#pragma once
// The game's icon, painted on the CPU so a build needs no GPU: a tower of wooden sticks, one of
// them pulled half out, standing on a table in front of a rounded backdrop in the game's palette.
// Every pixel is supersampled, so the picture reads at 48 px and stays crisp at 256.
#include <cstdint>
#include <vector>

namespace st::icon {

/// size x size RGBA pixels, rows top to bottom, straight alpha, transparent outside the backdrop.
/// An empty vector when size is not positive.
std::vector<std::uint8_t> PaintIcon(int size);

}  // namespace st::icon
