#pragma once
// Collects the UI's quads (shapes, glyphs, pictures) into one dynamic vertex buffer and draws
// them with one program in as few calls as it can: a call ends only when the batch is full, a
// different picture is needed, or Flush() is called. Shapes are cut and antialiased in the
// fragment shader from per-quad parameters; glyphs come from the glyph atlas, whose new rows
// are uploaded before each call. Needs the GL context current for its whole life.
#include <cstdint>
#include <memory>
#include <string_view>

#include "render/GlyphAtlas.h"
#include "render/RenderStats.h"
#include "runtime/Math.h"
#include "ui/RectTransform.h"

namespace st {

/// The cut of a shape quad. Sizes are pixels.
struct ShapeCut {
    float radius = 0;     // corner radius
    float thickness = 0;  // outline width; 0 fills the shape
    float soft = 0;       // width of a soft fade inside the edge; 0 is a one-pixel antialiased edge
    float fill = 1;       // radial fill, clockwise from the top; 1 is whole
};

class UiBatch {
public:
    UiBatch();
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    /// False when the program did not build; nothing is drawn then.
    bool Valid() const;
    GlyphAtlas& Atlas();

    /// Sets the state the UI draws with (blending on, depth test off) for a `width` x `height`
    /// framebuffer; calls are counted in `stats` until the next Begin.
    void Begin(int width, int height, RenderStats& stats);
    /// `shape` is the shape's own rect, which the quad covers with a pixel of margin for the edge.
    void Shape(const Rect& shape, Color color, const ShapeCut& cut);
    /// The same, showing the named UiTextures picture stretched over `shape`; false when no
    /// picture has that name (nothing is drawn).
    bool Picture(std::string_view name, const Rect& shape, Color color, const ShapeCut& cut);
    /// The named picture over `shape` scaled by `scale` (a negative one mirrors) and turned by
    /// `degrees` counter-clockwise, both about the shape's centre; false when there is none.
    bool TurnedPicture(std::string_view name, const Rect& shape, float degrees, Vec2 scale, Color color);
    /// A glyph's bitmap from the atlas, its top-left texel at screen pixel (`left`, `top`).
    void Glyph(float left, float top, const GlyphAtlas::Slot& slot, Color color);
    /// Draws what was collected.
    void Flush();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
