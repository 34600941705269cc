#pragma once
// Decoding the promotion's picture (PNG or JPEG) into straight RGBA, rows top to bottom. A
// picture wider or taller than the limit is refused before any pixel is decoded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace st {

struct PromoPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

inline constexpr int kMaxPromoPictureSide = 4096;

/// False, with `problem` set, when the bytes are no picture or one past `maxSide` on a side.
bool DecodePromoPicture(std::string_view bytes, PromoPicture& out, std::string& problem,
                        int maxSide = kMaxPromoPictureSide);

}  // namespace st
