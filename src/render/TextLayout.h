#pragma once
// Lines of text laid out in a rect: UTF-8 decoded (a byte that is no UTF-8 reads as Latin-1),
// broken at spaces and newlines to the rect's width, centred vertically and aligned
// horizontally. Text that does not fit (a word wider than the rect, or more lines than its
// height holds) is set smaller until its ink fits, down to kMinPixelSize.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/Font.h"
#include "ui/UiElements.h"

namespace st {

struct PlacedGlyph {
    int glyph = 0;
    float x = 0, baseline = 0;  // the pen, in pixels from the rect's bottom-left corner
};

struct TextLayout {
    static constexpr float kMinPixelSize = 4;
    float pixelSize = 0;  // the em in pixels, after any shrinking
    int lines = 0;
    float width = 0;                  // of the widest line, ink and pen advance together
    std::vector<PlacedGlyph> glyphs;  // blanks left out
};

std::u32string DecodeUtf8(std::string_view text);

/// `pixelSize` is the wanted em in pixels; the rect is `width` x `height` pixels.
TextLayout LayoutText(const Font& font, std::string_view text, float pixelSize, float width, float height,
                      Text::Align align);

/// Layouts of the labels drawn in recent frames, since most labels stay the same from frame to frame.
class TextLayoutCache {
public:
    const TextLayout& Get(const Font& font, std::string_view text, float pixelSize, float width, float height,
                          Text::Align align);
    /// Forgets the layouts that nobody asked for since the last call.
    void EndFrame();

private:
    struct Entry {
        TextLayout layout;
        bool used = true;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::string key_;
};

}  // namespace st
