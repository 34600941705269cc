/*
 * Turns the bytes of a picture into pixels with stb_image, going from cheap checks to the costly
 * decode: size, the two guards, the header's dimensions, then the pixels. The guards must stay
 * ahead of the first stb call, because they turn away input that the decoder mishandles. `out` is
 * written only on success and `problem` only on failure.
 */
#include "ads/PromoPicture.h"

#include <climits>
#include <cstring>

#include "ads/PictureGuards.h"

// Static, so that no other copy of stb_image in a program clashes with this one; only the two
// formats a promotion uses, so the rest of the decoder is not there to be attacked.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// The decoder's own cap; it still applies when a caller passes a larger maxSide.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace st {

bool DecodePromoPicture(std::string_view bytes, PromoPicture& out, std::string& problem, int maxSide) {
    // stb_image takes the length as an int, so anything longer would not survive the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        problem = "the picture is empty or too large to read";
        return false;
    }
    if (!JpegHuffmanTablesSound(bytes)) {
        problem = "the picture cannot be decoded: its JPEG Huffman tables are damaged";
        return false;
    }
    if (!PngChunksWithinFile(bytes)) {
        problem = "the picture cannot be decoded: a PNG chunk runs past the end of the file";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        problem = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return false;
    }
    // Only the header has been read so far. At the default limit the decoded pixels take at most
    // 4096 * 4096 * 4 bytes, 64 MiB.
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        problem = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                  std::to_string(maxSide) + " x " + std::to_string(maxSide);
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; `channels` still receives the file's own
    // count, so it must not be used to size the copy.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        problem = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace st
