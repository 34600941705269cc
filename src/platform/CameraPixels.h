#pragma once
// Camera pixel formats to RGBA (rows top to bottom, opaque): packed YUYV 4:2:2 with BT.601
// limited-range colours, as webcams send it, and motion-JPEG frames.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace st {

/// `stride` bytes per source row (at least width x 2). False, and `rgba` untouched, when the
/// source is too short for `width` x `height` or the width is odd.
bool YuyvToRgba(const std::uint8_t* src, std::size_t bytes, int width, int height, int stride,
                std::vector<std::uint8_t>& rgba);
/// Decodes one JPEG frame; false when it does not decode. `width` and `height` become its size.
bool MjpegToRgba(const std::uint8_t* src, std::size_t bytes, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace st
