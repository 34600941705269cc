/*
 * Breaks UTF-8 text into lines, shrinks it until it fits a rectangle and places each glyph.
 * LayoutText decodes the text once, then repeats Lay and InkHeight at falling sizes until the ink
 * fits or the smallest size is reached. Only then does it set baselines and alignment, with y
 * growing upwards. TextLayoutCache keeps the results by their inputs and drops those that go a
 * frame unused.
 */
#include "render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace st {

namespace {

// Sizes come in quarter pixels, so that slightly different labels still share glyphs.
float Quantize(float pixelSize) { return std::max(TextLayout::kMinPixelSize, std::floor(pixelSize * 4.0f) / 4.0f); }

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// `begin` and `end` are a half-open range into Pass::glyphs; a blank line has them equal.
struct Line {
    std::size_t begin = 0, end = 0;   // glyphs
    float boxLeft = 0, boxRight = 0;  // pen box and ink together
    float inkTop = 0, inkBottom = 0;  // from the baseline
    bool inked = false;
};

// Lines at one size; x is from the line's start and baselines are not set yet.
struct Pass {
    std::vector<PlacedGlyph> glyphs;
    std::vector<Line> lines;
    float widest = 0;
};

// Starts inside out, so the first Add sets all four edges. They mean nothing while `any` is false.
struct Ink {
    float left = 1e30f, right = -1e30f, top = -1e30f, bottom = 1e30f;
    bool any = false;
    void Add(float x0, float x1, float y0, float y1) {
        left = std::min(left, x0);
        right = std::max(right, x1);
        bottom = std::min(bottom, y0);
        top = std::max(top, y1);
        any = true;
    }
};

// Breaks lines greedily, a word at a time. Each word is measured from its own start first, because
// its place is known only once it is clear whether it fits.
Pass Lay(const Font& font, const std::u32string& text, float pixelSize, float width) {
    const float s = font.Scale(pixelSize);
    const float space = static_cast<float>(font.GlyphFor(U' ').advance) * s;
    Pass pass;
    Ink ink;
    Line line;
    float pen = 0;
    bool lineHasWord = false;
    int spaces = 0;
    auto close = [&] {
        line.end = pass.glyphs.size();
        // The box always includes the line's origin, so ink that hangs out to the left widens it,
        // while ink that starts further right does not narrow it.
        line.boxLeft = ink.any ? std::min(0.0f, ink.left) : 0;
        line.boxRight = ink.any ? std::max(pen, ink.right) : pen;
        line.inked = ink.any;
        line.inkTop = ink.top;
        line.inkBottom = ink.bottom;
        pass.widest = std::max(pass.widest, line.boxRight - line.boxLeft);
        pass.lines.push_back(line);
        line = Line{};
        line.begin = pass.glyphs.size();
        ink = Ink{};
        pen = 0;
        lineHasWord = false;
        spaces = 0;
    };

    std::vector<PlacedGlyph> word;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = text[i];
        if (c == U'\n') {
            close();
            ++i;
            continue;
        }
        if (IsSpace(c) || c == U'\r') {
            // A carriage return ends a word but adds no width, so "\r\n" breaks the line just
            // once.
            spaces += c == U'\r' ? 0 : 1;
            ++i;
            continue;
        }
        word.clear();
        Ink wordInk;
        float wordPen = 0;
        int previous = -1;
        for (; i < text.size() && !IsSpace(text[i]) && text[i] != U'\n' && text[i] != U'\r'; ++i) {
            const Font::Glyph& g = font.GlyphFor(text[i]);
            // `previous` starts at -1 for each word, so no kerning is applied across spaces.
            if (previous >= 0) wordPen += static_cast<float>(font.Kerning(previous, g.index)) * s;
            // A glyph without ink moves the pen but is not stored, so there can be fewer glyphs
            // than characters.
            if (g.x1 > g.x0) {
                word.push_back({g.index, wordPen, 0});
                wordInk.Add(wordPen + static_cast<float>(g.x0) * s, wordPen + static_cast<float>(g.x1) * s,
                            static_cast<float>(g.y0) * s, static_cast<float>(g.y1) * s);
            }
            wordPen += static_cast<float>(g.advance) * s;
            previous = g.index;
        }
        const float wordRight = wordInk.any ? std::max(wordPen, wordInk.right) : wordPen;
        float start = pen + static_cast<float>(spaces) * space;
        // The first word of a line is never moved down, however wide, as a new line would not
        // help; LayoutText shrinks it instead. A break drops the spaces before the word, while
        // spaces that open a line keep their width.
        if (lineHasWord && start + wordRight > width) {
            close();
            start = 0;
        }
        for (PlacedGlyph g : word) {
            g.x += start;
            pass.glyphs.push_back(g);
        }
        if (wordInk.any) ink.Add(start + wordInk.left, start + wordInk.right, wordInk.bottom, wordInk.top);
        pen = start + wordPen;
        lineHasWord = true;
        spaces = 0;
    }
    // Runs even after a final newline or for blank text, so a Pass has at least one line. The
    // block height in LayoutText counts on that.
    close();
    return pass;
}

// Height of the ink from the first inked line's top to the last one's bottom.
float InkHeight(const Pass& pass, float lineHeight, float& topFromFirstBaseline) {
    const Line* first = nullptr;
    const Line* last = nullptr;
    std::size_t firstIndex = 0, lastIndex = 0;
    for (std::size_t i = 0; i < pass.lines.size(); ++i) {
        if (!pass.lines[i].inked) continue;
        if (!first) {
            first = &pass.lines[i];
            firstIndex = i;
        }
        last = &pass.lines[i];
        lastIndex = i;
    }
    if (!first) return topFromFirstBaseline = 0;
    topFromFirstBaseline = first->inkTop - static_cast<float>(firstIndex) * lineHeight;
    const float bottom = last->inkBottom - static_cast<float>(lastIndex) * lineHeight;
    return topFromFirstBaseline - bottom;
}

}  // namespace

// Never fails: a byte that starts no valid sequence becomes a code point of its own value, and
// decoding goes on at the next byte. The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = byte(i);
        const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        // Checks the length before the loop reads on, so a sequence cut off at the end is not read
        // past the text.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = byte(i + static_cast<std::size_t>(k));
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8 either.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // kLeast holds the smallest value that needs each length: C0 80 decodes to 0, below 0x80,
        // and is refused.
        valid = valid && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (valid) {
            out.push_back(c);
            i += static_cast<std::size_t>(length);
        } else {
            out.push_back(b);
            ++i;
        }
    }
    return out;
}

TextLayout LayoutText(const Font& font, std::string_view text, float pixelSize, float width, float height,
                      Text::Align align) {
    TextLayout out;
    const std::u32string codepoints = DecodeUtf8(text);
    if (codepoints.empty()) return out;
    float size = Quantize(pixelSize);
    Pass pass;
    float lineHeight = 0, inkTop = 0, inkHeight = 0;
    // A pixel of slack on each side, for snapping the pen to the pixel grid.
    const float room = std::max(0.0f, width - 1), roomUp = std::max(0.0f, height - 2);
    for (int attempt = 0; attempt < 40; ++attempt) {
        pass = Lay(font, codepoints, size, room);
        const float s = font.Scale(size);
        lineHeight = static_cast<float>(font.Ascent() - font.Descent() + font.LineGap()) * s;
        inkHeight = InkHeight(pass, lineHeight, inkTop);
        // 1 means it fits. A widest line of 125 in a room of 100 gives 0.8, which takes size 20 to
        // 16.
        const float widthRatio = pass.widest > room ? room / pass.widest : 1;
        const float heightRatio = inkHeight > roomUp ? roomUp / inkHeight : 1;
        if ((widthRatio >= 1 && heightRatio >= 1) || size <= TextLayout::kMinPixelSize) break;
        // A word too wide shrinks in proportion; too many lines reflow as the size drops, so go gently.
        const float ratio = std::min(widthRatio, std::sqrt(heightRatio));
        // Drops at least a quarter pixel each time; otherwise rounding could return the same size
        // and the loop would stand still.
        size = Quantize(std::min(size * std::clamp(ratio, 0.5f, 0.97f), size - 0.25f));
    }

    const float s = font.Scale(size);
    const float blockHeight =
        static_cast<float>(pass.lines.size() - 1) * lineHeight + static_cast<float>(font.Ascent() - font.Descent()) * s;
    // With height 40, ascent 12, descent -4 and one line, the block is 16 high, 12 is left above
    // it, and the baseline lands at 16.
    float baseline = height - (height - blockHeight) * 0.5f - static_cast<float>(font.Ascent()) * s;
    // Centred by the font's line box; moved when that would put ink outside the rect.
    const float top = baseline + inkTop, bottom = top - inkHeight;
    if (inkHeight <= roomUp) {
        // At most one of the two shifts applies, since the ink is no taller than the height less
        // 2.
        if (top > height - 1) baseline -= top - (height - 1);
        if (bottom < 1) baseline += 1 - bottom;
    }

    out.pixelSize = size;
    out.lines = static_cast<int>(pass.lines.size());
    out.width = pass.widest;
    out.glyphs.reserve(pass.glyphs.size());
    for (std::size_t i = 0; i < pass.lines.size(); ++i) {
        const Line& line = pass.lines[i];
        const float lineWidth = line.boxRight - line.boxLeft;
        // Subtracting boxLeft puts ink that hangs out to the left back inside the edge.
        const float offset = align == Text::Align::Left    ? -line.boxLeft
                             : align == Text::Align::Right ? width - line.boxRight
                                                           : (width - lineWidth) * 0.5f - line.boxLeft;
        const float y = baseline - static_cast<float>(i) * lineHeight;
        for (std::size_t g = line.begin; g < line.end; ++g)
            out.glyphs.push_back({pass.glyphs[g].glyph, pass.glyphs[g].x + offset, y});
    }
    return out;
}

// The reference points into the cache, so it must not be kept past an EndFrame that drops the
// entry. A font is known by its address, not its content.
const TextLayout& TextLayoutCache::Get(const Font& font, std::string_view text, float pixelSize, float width,
                                       float height, Text::Align align) {
    const Font* fontId = &font;
    const float numbers[] = {pixelSize, width, height, static_cast<float>(align)};
    // The pointer and numbers fill a fixed number of bytes, so the text can follow without a
    // separator.
    key_.assign(reinterpret_cast<const char*>(&fontId), sizeof fontId);
    key_.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key_.append(text);
    auto it = entries_.find(key_);
    if (it == entries_.end())
        it = entries_.emplace(key_, Entry{LayoutText(font, text, pixelSize, width, height, align), true}).first;
    it->second.used = true;
    return it->second.layout;
}

// Erases before clearing the marks; the other way round, every entry would go. What stays must be
// asked for again before the next call.
void TextLayoutCache::EndFrame() {
    std::erase_if(entries_, [](auto& item) { return !item.second.used; });
    for (auto& item : entries_) item.second.used = false;
}

}  // namespace st
