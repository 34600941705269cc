/*
 * Encodes an RGBA image as PNG in memory and streams it to a file through a callback.
 */
#include "render/Png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <fstream>

namespace st {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The size is computed in size_t, so large dimensions do not overflow int.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto write = [](void* context, void* data, int size) {
        static_cast<std::ofstream*>(context)->write(static_cast<const char*>(data), size);
    };
    const int ok = stbi_write_png_to_func(write, &out, width, height, 4, rgba.data(), width * 4);
    // Closing flushes the buffer, so a late write error still shows in fail().
    out.close();
    return ok != 0 && !out.fail();
}

}  // namespace st
