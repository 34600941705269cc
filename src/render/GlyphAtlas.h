#pragma once
// The glyph cache: one-channel coverage bitmaps packed on shelves into a square image that the
// renderer mirrors in a texture. Glyphs are keyed by face, glyph, size and subpixel offset;
// when the image is full the caller draws what it has, clears it and carries on.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/Font.h"

namespace st {

class GlyphAtlas {
public:
    struct Slot {
        int x = 0, y = 0;  // top-left texel, rows top down
        Font::Bitmap box;
    };

    /// `quarterPixels` is the em size in quarter pixels; `subpixel` 0..3 the pen's offset in thirds.
    static std::uint64_t Key(bool bold, int glyph, int quarterPixels, int subpixel) {
        return (static_cast<std::uint64_t>(bold) << 40) | (static_cast<std::uint64_t>(quarterPixels) << 18) |
               (static_cast<std::uint64_t>(subpixel) << 16) | static_cast<std::uint64_t>(glyph & 0xFFFF);
    }

    explicit GlyphAtlas(int size) { Reset(size); }
    int Size() const { return size_; }
    const std::uint8_t* Pixels() const { return pixels_.data(); }
    const Slot* Find(std::uint64_t key) const;
    /// A blank place for `box` (places are never reused before Reset), whose pixels the caller then writes through
    /// Row(); nullptr when full.
    const Slot* Insert(std::uint64_t key, const Font::Bitmap& box);
    std::uint8_t* Row(const Slot& slot) { return pixels_.data() + slot.y * size_ + slot.x; }
    /// Forgets every glyph; the image becomes `size` texels square.
    void Reset(int size);

    /// Rows written since the last MarkUploaded(): [dirtyTop, dirtyBottom), none when equal.
    int DirtyTop() const { return dirtyTop_; }
    int DirtyBottom() const { return dirtyBottom_; }
    void MarkUploaded() { dirtyTop_ = dirtyBottom_ = 0; }

private:
    struct Shelf {
        int y, height, x;
    };
    int size_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<Shelf> shelves_;
    int nextY_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
    std::unordered_map<std::uint64_t, Slot> slots_;
};

}  // namespace st
