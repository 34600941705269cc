#pragma once
// PNG files of rendered frames.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace st {

/// RGBA pixels, rows top to bottom. False when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace st
