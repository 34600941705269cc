/*
 * Reads a font file whole into memory and lets stb_truetype answer from those bytes. Text goes
 * through it in steps: GlyphFor turns a codepoint into a glyph index and metrics, Scale turns font
 * units into pixels, and Box sizes the bitmap that Rasterize then fills. The const lookups fill
 * mutable caches without a lock, so one Font must not be used from two threads at once.
 */
#include "render/Font.h"

#include <cstdlib>
#include <fstream>

#include "runtime/Debug.h"
#include "runtime/LogText.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace st {

// Once stbtt_InitFont has run, info points into data's bytes, so data must not be resized or
// replaced afterwards.
struct Font::Impl {
    std::vector<unsigned char> data;  // stb reads the file in place
    stbtt_fontinfo info{};
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), latin_(256, Glyph{0, -1, 0, 0, 0, 0}) {
    stbtt_GetFontVMetrics(&impl_->info, &ascent_, &descent_, &lineGap_);
}

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file) {
    // Read at its size: filled a byte at a time, the buffer would end up to twice the file's.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);  // fails for a directory too
    if (ec) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->data.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(impl->data.data()), static_cast<std::streamsize>(size))) return nullptr;
    // A font file is at least its table directory; stb trusts offsets, so reject obvious junk first.
    if (impl->data.size() < 64) return nullptr;
    // Index 0 is the first face of a collection, or the only one of a plain font file; a negative
    // offset means the bytes are not recognised as a font.
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) return nullptr;
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

float Font::Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize); }

// Returned references stay good while the caches grow: latin_ keeps its 256 entries, and an
// unordered_map does not move its elements when it rehashes.
const Font::Glyph& Font::GlyphFor(char32_t codepoint) const {
    Glyph* slot = nullptr;
    if (codepoint < latin_.size()) {
        slot = &latin_[codepoint];
        if (slot->advance >= 0) return *slot;
    } else {
        auto it = others_.find(codepoint);
        if (it != others_.end()) return it->second;
        slot = &others_[codepoint];
    }
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
    int lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, g.index, &g.advance, &lsb);
    if (!stbtt_GetGlyphBox(&impl_->info, g.index, &g.x0, &g.y0, &g.x1, &g.y1)) g.x0 = g.y0 = g.x1 = g.y1 = 0;
    return *slot = g;
}

int Font::Kerning(int left, int right) const {
    // The left glyph fills the high 32 bits and the right one the low 32, so order counts: (1, 2)
    // gives 0x100000002 and (2, 1) gives 0x200000001.
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | static_cast<std::uint32_t>(right);
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    return kerning_[key] = stbtt_GetGlyphKernAdvance(&impl_->info, left, right);
}

Font::Bitmap Font::Box(int glyph, float scale, float shiftX) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&impl_->info, glyph, scale, scale, shiftX, 0, &x0, &y0, &x1, &y1);
    // stb's bitmap rows count downwards from the baseline, hence the sign change: y0 = -12 and y1
    // = 3 give a height of 15 and a top of 12.
    return {x1 - x0, y1 - y0, x0, -y0};
}

void Font::Rasterize(int glyph, float scale, float shiftX, const Bitmap& box, std::uint8_t* out, int stride) const {
    stbtt_MakeGlyphBitmapSubpixel(&impl_->info, out, box.width, box.height, stride, scale, scale, shiftX, 0, glyph);
}

UiFonts UiFonts::LoadDejaVu() {
    const char* dir = std::getenv("ST_FONT_DIR");
    const std::filesystem::path folder = dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu";
    UiFonts fonts;
    fonts.regular = Font::Load(folder / "DejaVuSans.ttf");
    fonts.bold = Font::Load(folder / "DejaVuSans-Bold.ttf");
    if (!fonts.regular) Debug::Log("No UI font: cannot load " + LogText((folder / "DejaVuSans.ttf").string()));
    if (!fonts.bold) Debug::Log("No bold UI font: cannot load " + LogText((folder / "DejaVuSans-Bold.ttf").string()));
    return fonts;
}

const Font* UiFonts::Pick(bool wantBold) const {
    if (wantBold && bold) return bold.get();
    // Null only when neither face loaded, so callers must check.
    return regular ? regular.get() : bold.get();
}

}  // namespace st
