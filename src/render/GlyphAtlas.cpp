/*
 * Packs glyph boxes side by side on shelves stacked down a square image and maps each key to its
 * place. A caller looks a key up, inserts it on a miss, then writes the pixels itself. Inserts
 * widen one range of dirty rows.
 */
#include "render/GlyphAtlas.h"

#include <algorithm>

namespace st {

namespace {
constexpr int kGap = 1;  // empty texels between glyphs, so that filtering never reads a neighbour
}

const GlyphAtlas::Slot* GlyphAtlas::Find(std::uint64_t key) const {
    auto it = slots_.find(key);
    return it == slots_.end() ? nullptr : &it->second;
}

const GlyphAtlas::Slot* GlyphAtlas::Insert(std::uint64_t key, const Font::Bitmap& box) {
    const int w = box.width + kGap, h = box.height + kGap;
    // A box without pixels takes no room but is still recorded, so the next Find succeeds.
    if (box.width <= 0 || box.height <= 0) return &(slots_[key] = Slot{0, 0, box});
    if (w > size_ || h > size_) return nullptr;
    // The lowest shelf that takes the glyph without wasting much of its height.
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_)
        if (shelf.height >= h && shelf.height <= h + h / 4 + 2 && shelf.x + w <= size_ &&
            (!best || shelf.height < best->height))
            best = &shelf;
    // A new shelf gets the padded height of its first glyph. One 17 tall later takes padded
    // heights 12 (12 + 3 + 2 = 17) to 17.
    if (!best) {
        if (nextY_ + h > size_) return nullptr;
        shelves_.push_back({nextY_, h, 0});
        nextY_ += h;
        best = &shelves_.back();
    }
    const Slot slot{best->x, best->y, box};
    best->x += w;
    if (dirtyTop_ == dirtyBottom_) {
        dirtyTop_ = slot.y;
        dirtyBottom_ = slot.y + box.height;
    } else {
        dirtyTop_ = std::min(dirtyTop_, slot.y);
        dirtyBottom_ = std::max(dirtyBottom_, slot.y + box.height);
    }
    return &(slots_[key] = slot);
}

void GlyphAtlas::Reset(int size) {
    size_ = size;
    pixels_.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    shelves_.clear();
    slots_.clear();
    nextY_ = 0;
    dirtyTop_ = 0;
    // The whole blank image counts as dirty.
    dirtyBottom_ = size;
}

}  // namespace st
