/*
 * Turns camera frames into opaque RGBA bytes by two separate routes. YuyvToRgba checks the sizes,
 * then converts four source bytes at a time into two pixels. MjpegToRgba leaves the decoding to
 * stb_image and copies the result out.
 */
#include "platform/CameraPixels.h"

#include <algorithm>
#include <cstring>

// Static, and JPEG only: the camera's decoder is private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace st {

namespace {

std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// BT.601 limited range in 8.8 fixed point.
void Pixel(int y, int u, int v, std::uint8_t* out) {
    // With u and v at 128, y = 16 gives 0 and y = 235 gives (219 * 298 + 128) >> 8 = 255; y = 255
    // gives 278, which Clamp cuts to 255.
    const int c = (y - 16) * 298, d = u - 128, e = v - 128;
    out[0] = Clamp((c + 409 * e + 128) >> 8);
    out[1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
    out[2] = Clamp((c + 516 * d + 128) >> 8);
    out[3] = 255;
}

}  // namespace

bool YuyvToRgba(const std::uint8_t* src, std::size_t bytes, int width, int height, int stride,
                std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || width % 2 != 0 || stride < width * 2) return false;
    const auto rows = static_cast<std::size_t>(height), w = static_cast<std::size_t>(width);
    const auto pitch = static_cast<std::size_t>(stride);
    // The last row may lack its padding: 4 x 2 pixels at stride 10 need 10 + 8 = 18 bytes.
    if (bytes < (rows - 1) * pitch + w * 2) return false;
    rgba.resize(w * rows * 4);
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint8_t* in = src + row * pitch;
        std::uint8_t* out = rgba.data() + row * w * 4;
        for (std::size_t x = 0; x < w; x += 2, in += 4, out += 8) {
            // Both pixels share one u and v; only y differs.
            Pixel(in[0], in[1], in[3], out);
            Pixel(in[2], in[1], in[3], out + 4);
        }
    }
    return true;
}

bool MjpegToRgba(const std::uint8_t* src, std::size_t bytes, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (bytes == 0 || bytes > static_cast<std::size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(src, static_cast<int>(bytes), &w, &h, &channels, 4);
    if (!pixels) return false;
    rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    width = w;
    height = h;
    return true;
}

}  // namespace st
