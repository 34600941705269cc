#pragma once
// The hash that ends a turn: FNV-1a (32 bits) over the poses' numbers as IEEE-754 singles, four
// bytes each, little end first, with -0 taken as 0. The server checks it against the poses, and a
// watcher that eased onto them finds the same value.
#include <cstdint>
#include <span>

namespace st {

std::uint32_t PoseHash(std::span<const float> poses);

}  // namespace st
