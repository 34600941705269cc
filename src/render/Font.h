#pragma once
// A TrueType face (stb_truetype): glyph metrics in font units and glyph bitmaps rasterised at
// the exact pixel size and subpixel offset they are drawn at. Metrics are cached per glyph.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace st {

class Font {
public:
    struct Glyph {
        int index = 0;                       // 0 is the font's missing-glyph box
        int advance = 0;                     // font units
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // ink box in font units, y up; all 0 for blanks
    };
    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0;  // from the pen: pixels right, and pixels up to the top row
    };

    /// nullptr when the file cannot be read or is no font.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Pixels per font unit for a font size given as the em's height in pixels.
    float Scale(float pixelSize) const;
    int Ascent() const { return ascent_; }    // font units above the baseline
    int Descent() const { return descent_; }  // font units below it, negative
    int LineGap() const { return lineGap_; }
    const Glyph& GlyphFor(char32_t codepoint) const;
    /// Extra advance between two glyphs, in font units.
    int Kerning(int left, int right) const;

    /// The bitmap box of a glyph at `scale` with the pen `shiftX` (0..1) pixels right of a pixel edge.
    Bitmap Box(int glyph, float scale, float shiftX) const;
    /// Rasterises into `out` (coverage 0..255, rows top down, `stride` bytes apart) the box Box() gave.
    void Rasterize(int glyph, float scale, float shiftX, const Bitmap& box, std::uint8_t* out, int stride) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::vector<Glyph> latin_;  // codepoints below 256; advance < 0 until looked up
    mutable std::unordered_map<char32_t, Glyph> others_;
    mutable std::unordered_map<std::uint64_t, int> kerning_;
};

/// The UI's two faces, DejaVu Sans and DejaVu Sans Bold. Either may be missing (no text is then
/// drawn in it, and the other stands in when it can).
struct UiFonts {
    std::unique_ptr<Font> regular, bold;
    /// Loads them from the system's font folder (or `ST_FONT_DIR` when set), logging what is missing.
    static UiFonts LoadDejaVu();
    const Font* Pick(bool wantBold) const;
};

}  // namespace st
