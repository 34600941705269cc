/*
 * Turns the UI tree, the overlay's rectangles and the developer text into quads for one shared
 * UiBatch. A tree pass fixes the canvas scale and the pressed button, then walks the objects depth
 * first, handing a Look down to each child so that a button's scale and tint reach its whole
 * subtree. Text goes through the layout cache, and its glyphs are rasterised into the atlas when
 * first needed. Draw also starts the renderer's frame: it ages the layouts, zeroes the count of
 * atlas resets and lists the controls that DrawDebugText later avoids, so the debug text must come
 * after it.
 */
#include "render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/Font.h"
#include "render/TextLayout.h"
#include "render/UiBatch.h"
#include "render/UiSprites.h"
#include "runtime/Overlay.h"
#include "runtime/World.h"
#include "ui/ClearSpot.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/UiEventSystem.h"
#include "ui/UiRoots.h"

namespace st {

namespace {

constexpr float kPressedScale = 0.96f, kPressedShade = 0.87f;
constexpr float kDimmedShade = 0.8f, kDimmedAlpha = 0.5f;
// Side of the atlas in pixels at which doubling stops; GlyphSlot drops a glyph whose box is this
// wide or high.
constexpr int kLargestAtlas = 2048;

// What a button does to its subtree: a scale about a point (p * scale + offset) and a tint.
struct Look {
    float scale = 1;
    Vec2 offset{};
    float shade = 1, alpha = 1;

    Rect Apply(const Rect& r) const {
        return {r.x * scale + offset.x, r.y * scale + offset.y, r.width * scale, r.height * scale};
    }
    Color Tint(Color c) const { return {c.r * shade, c.g * shade, c.b * shade, c.a * alpha}; }
    // Adds a scale by k on top of this look. The centre is a point already mapped by this look,
    // not a raw rect's point. From a fresh look, k = 0.96 about (100, 50) gives offset (4, 2), and
    // 100 * 0.96 + 4 is 100 again, so the centre stays put.
    Look ScaledAbout(Vec2 centre, float k) const {
        Look l = *this;
        l.scale = scale * k;
        l.offset = (offset - centre) * k + centre;
        return l;
    }
};

// Buttons are left out: their looks may shrink or dim them.
bool CoversAll(const GameObject& o, const Rect& screen) {
    // Ends the search for the whole subtree, because a button's look passes on to its children.
    if (o.GetComponent<Button>()) return false;
    if (const auto* rt = o.GetComponent<RectTransform>()) {
        const Rect r = rt->ScreenRect();
        // The screen rect starts at 0, 0, so its width and height serve as its far edges here. One
        // image must cover it alone; several that cover it together do not count.
        if (r.x <= screen.x && r.y <= screen.y && r.x + r.width >= screen.width && r.y + r.height >= screen.height)
            for (const auto& c : o.Components())
                if (const auto* image = dynamic_cast<const Image*>(c.get());
                    image && image->Enabled() && image->color.a >= 1 &&
                    ParseSprite(image->sprite).kind == SpriteShape::Kind::Rect &&
                    (image->fill != Image::Fill::Radial || image->fillAmount >= 1))
                    return true;
    }
    // Searched even when the parent has no rect or a small one, since a child's rect may be larger
    // than its parent's.
    for (const Transform* child : o.transform().Children())
        if (child->gameObject().ActiveSelf() && CoversAll(child->gameObject(), screen)) return true;
    return false;
}

bool IsButtonLabel(const GameObject& o) {
    if (o.GetComponent<Button>()) return true;
    const Transform* parent = o.transform().Parent();
    return parent && parent->gameObject().GetComponent<Button>();
}

}  // namespace

struct UiRenderer::Impl {
    UiFonts fonts = UiFonts::LoadDejaVu();
    // Needs the GL context current from construction to destruction, and so does the renderer that
    // owns it.
    UiBatch batch;
    TextLayoutCache layouts;
    // The caller's counters, set by Begin; the drawing methods write through it, so they may run
    // only after Begin and within the same pass.
    RenderStats* stats = nullptr;
    const Button* pressed = nullptr;
    // The controls drawn under "Canvas" this frame, which the developer text keeps clear of; a
    // play area (over most of the screen, where a tap is a move) is none of them.
    std::vector<Rect> controls;
    // True only while Draw walks the front canvas, so that the background's buttons stay out of
    // the list.
    bool listControls = false;
    Rect screen;
    float canvasScale = 1;
    int atlasResets = 0;  // this frame

    void Begin(int width, int height, RenderStats& s) {
        stats = &s;
        batch.Begin(width, height, s);
    }

    // Finds the glyph's bitmap in the atlas or makes it; null means the glyph is not to be drawn.
    // A call may flush the batch and reset the atlas, so use the slot before asking for the next
    // one.
    const GlyphAtlas::Slot* GlyphSlot(const Font& font, int glyph, float pixelSize, int subpixel) {
        GlyphAtlas& atlas = batch.Atlas();
        // Sizes are keyed in quarter pixels: 19.9 and 20.1 both give 80 and share the bitmap of
        // whichever was drawn first.
        const auto key =
            GlyphAtlas::Key(&font == fonts.bold.get(), glyph, static_cast<int>(pixelSize * 4 + 0.5f), subpixel);
        if (const auto* slot = atlas.Find(key)) return slot;
        const float scale = font.Scale(pixelSize), shift = static_cast<float>(subpixel) / 3.0f;
        const Font::Bitmap box = font.Box(glyph, scale, shift);
        if (box.width >= kLargestAtlas || box.height >= kLargestAtlas) return nullptr;  // never fits: not drawn
        const GlyphAtlas::Slot* slot = atlas.Insert(key, box);
        if (!slot) {
            // Full: draw what uses the old glyphs, then start again, larger if it fills up within a frame.
            batch.Flush();
            // The first reset of a frame keeps the size unless this glyph alone is too big for it;
            // the next one doubles it, say from 1024 to 2048. The increment comes first in the
            // condition so that every reset is counted.
            const bool grow = (++atlasResets > 1 || box.width >= atlas.Size() || box.height >= atlas.Size()) &&
                              atlas.Size() < kLargestAtlas;
            atlas.Reset(grow ? atlas.Size() * 2 : atlas.Size());
            slot = atlas.Insert(key, box);
            if (!slot) return nullptr;
        }
        // A blank glyph keeps its slot, so it is found next time, but has no pixels to write.
        if (box.width > 0 && box.height > 0) font.Rasterize(glyph, scale, shift, box, atlas.Row(*slot), atlas.Size());
        return slot;
    }

    void DrawLayout(const Font& font, const TextLayout& layout, const Rect& r, Color color) {
        for (const PlacedGlyph& g : layout.glyphs) {
            // Pens snap to thirds of a pixel across and to whole pixels up, so glyphs stay sharp.
            const float x = r.x + g.x;
            float column = std::floor(x);
            int subpixel = static_cast<int>(std::lround((x - column) * 3.0f));
            // Rounding can reach the next pixel: a pen at 10.9 gives column 10 and 2.7 thirds,
            // rounded to 3, which becomes column 11 with no shift. A pen at 10.4 stays in column
            // 10, shifted by one third.
            if (subpixel == 3) {
                column += 1;
                subpixel = 0;
            }
            const float baseline = std::round(r.y + g.baseline);
            if (const auto* slot = GlyphSlot(font, g.glyph, layout.pixelSize, subpixel))
                batch.Glyph(column + static_cast<float>(slot->box.left), baseline + static_cast<float>(slot->box.top),
                            *slot, color);
        }
    }

    void DrawText(const Text& t, const Rect& r, const Look& look) {
        const Font* font = fonts.Pick(t.fontSize >= kBoldFrom || IsButtonLabel(t.gameObject()));
        if (!font || t.text.empty() || r.width <= 0 || r.height <= 0) return;
        // The rect already carries look.scale, so the font size takes it too; a pressed label then
        // shrinks along with its button. The choice of bold above uses the unscaled size.
        const TextLayout& layout =
            layouts.Get(*font, t.text, t.fontSize * canvasScale * look.scale, r.width, r.height, t.align);
        DrawLayout(*font, layout, r, look.Tint(t.color));
        ++stats->uiElements;
    }

    void DrawImage(const Image& image, const Rect& r, const Look& look) {
        const SpriteShape shape = ParseSprite(image.sprite);
        // Turns the reference pixels of sprite names into screen pixels; the rect is in screen
        // pixels already.
        const float px = canvasScale * look.scale;
        const Color color = look.Tint(image.color);
        ShapeCut cut;
        if (image.fill == Image::Fill::Radial) cut.fill = image.fillAmount;
        Rect area = r;
        using K = SpriteShape::Kind;
        switch (shape.kind) {
            case K::Rect: break;
            // A negative radius stands for fully round ends, so it passes a value above half the
            // short side and leaves the limit to the batch.
            case K::Rounded: cut.radius = shape.radius < 0 ? r.width + r.height : shape.radius * px; break;
            case K::Circle:
            case K::Ring: {
                const float side = std::min(r.width, r.height);
                // The largest centred square: a 100 x 60 rect gives side 60, moved 20 to the
                // right, with radius 30 and a default ring 6 thick.
                area = {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
                cut.radius = side * 0.5f;
                if (shape.kind == K::Ring) cut.thickness = shape.thickness > 0 ? shape.thickness * px : side * 0.1f;
                break;
            }
            case K::Shadow:
                // The radius is that of the outer edge, where the fade ends: radius 24 and blur 16
                // make 40, which leaves the opaque part inside with corners of 24.
                cut.radius = (shape.radius + shape.blur) * px;
                cut.soft = shape.blur * px;
                break;
            case K::Texture:
                if (batch.Picture(image.sprite, area, color, cut)) {
                    ++stats->uiElements;
                    return;
                }
                break;
        }
        batch.Shape(area, color, cut);
        ++stats->uiElements;
    }

    void DrawRawImage(const RawImage& raw, const Rect& r, const Look& look) {
        const Color color = look.Tint(raw.color);
        const Transform& t = raw.transform();
        const float degrees = t.LocalRotation().EulerAngles().z;
        const Vec3 scale = t.LocalScale();
        // Only the object's own rotation and scale count here, not its parents'. A full turn of
        // 360 degrees is the same as none.
        const bool plain = (degrees == 0 || degrees == 360) && scale.x == 1 && scale.y == 1;
        const bool drawn = plain ? batch.Picture(raw.texture, r, color, {})
                                 : batch.TurnedPicture(raw.texture, r, degrees, {scale.x, scale.y}, color);
        if (!drawn) batch.Shape(r, color, {});
        ++stats->uiElements;
    }

    // The look is taken by value, so what a button changes holds for its own graphics and its
    // descendants but not for its siblings.
    void Walk(const GameObject& o, Look look) {
        const auto* rt = o.GetComponent<RectTransform>();
        const auto* button = o.GetComponent<Button>();
        if (rt && button && button->Enabled()) {
            // Lists the rect before any shrinking, and leaves out buttons over half the screen's
            // area or more, which would leave the debug panel no clear place.
            if (const Rect at = rt->ScreenRect();
                listControls && at.width * at.height < 0.5f * screen.width * screen.height)
                controls.push_back(at);
            if (!button->interactable) {
                look.shade *= kDimmedShade;
                look.alpha *= kDimmedAlpha;
            } else if (button == pressed) {
                look.shade *= kPressedShade;
                // The rect goes through the current look first, because ScaledAbout wants a centre
                // in mapped coordinates; this matters when an outer look has already moved it.
                look = look.ScaledAbout(look.Apply(rt->ScreenRect()).Center(), kPressedScale);
            }
        }
        if (rt) {
            const Rect r = look.Apply(rt->ScreenRect());
            for (const auto& c : o.Components()) {
                if (!c->Enabled()) continue;
                if (auto* image = dynamic_cast<const Image*>(c.get()))
                    DrawImage(*image, r, look);
                else if (auto* raw = dynamic_cast<const RawImage*>(c.get()))
                    DrawRawImage(*raw, r, look);
                else if (auto* text = dynamic_cast<const Text*>(c.get()))
                    DrawText(*text, r, look);
            }
        }
        for (const Transform* child : o.transform().Children())
            if (child->gameObject().ActiveSelf()) Walk(child->gameObject(), look);
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

void UiRenderer::Draw(const World& world, int width, int height, RenderStats& stats) {
    // Drops the layouts unused since the previous Draw; text from the other passes counts as use
    // too. Calling this more than once a frame would discard layouts still wanted.
    impl_->layouts.EndFrame();
    impl_->atlasResets = 0;
    impl_->controls.clear();
    impl_->listControls = true;
    impl_->screen = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    DrawRoot(world, UiRoots::Front(world), width, height, stats);
    impl_->listControls = false;
}

void UiRenderer::DrawBackground(const World& world, int width, int height, RenderStats& stats) {
    DrawRoot(world, world.Find(kBackgroundCanvas), width, height, stats);
}

void UiRenderer::DrawRoot(const World& world, GameObject* root, int width, int height, RenderStats& stats) {
    Impl& r = *impl_;
    // Draw has cleared the controls by now, so a front canvas that is not drawn leaves none for
    // the debug text to avoid.
    if (!r.batch.Valid() || !root || !root->ActiveInHierarchy()) return;
    const auto* canvas = root->GetComponent<Canvas>();
    r.canvasScale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Pressed is what a release would click, so the look always agrees with the hit test.
    r.pressed = nullptr;
    if (world.input().GetMouseButton(0))
        if (const auto* events = dynamic_cast<const UiEventSystem*>(world.Ui()))
            r.pressed = events->Pressed(world.input().MousePosition());
    r.Begin(width, height, stats);
    r.Walk(*root, {});
    r.batch.Flush();
}

bool UiRenderer::HidesScene(const World& world, int width, int height) const {
    GameObject* root = UiRoots::Front(world);
    // Without a working batch no image would be drawn, so the scene must not be skipped.
    if (!impl_->batch.Valid() || !root || !root->ActiveInHierarchy()) return false;
    return CoversAll(*root, {0, 0, static_cast<float>(width), static_cast<float>(height)});
}

void UiRenderer::DrawOverlay(const Overlay& overlay, int width, int height, RenderStats& stats) {
    Impl& r = *impl_;
    if (!r.batch.Valid() || overlay.Rects().empty()) return;
    r.Begin(width, height, stats);
    for (const OverlayRect* o : overlay.InDrawingOrder()) {
        const Rect rect{o->x, o->y, o->width, o->height};
        if (o->texture.empty() || !r.batch.Picture(o->texture, rect, o->color, {})) r.batch.Shape(rect, o->color, {});
    }
    r.batch.Flush();
}

void UiRenderer::DrawDebugText(const std::string& text, int width, int height, RenderStats& stats) {
    Impl& r = *impl_;
    const Font* font = r.fonts.Pick(false);
    if (!r.batch.Valid() || !font || text.empty()) return;
    // One unit is a pixel on a 540 x 960 screen and never less: 1080 x 1920 gives 2, so text of
    // 28, padding 12 and margin 16.
    const float unit =
        std::max(1.0f, std::min(static_cast<float>(width) / 540.0f, static_cast<float>(height) / 960.0f));
    const float size = std::round(14 * unit), pad = std::round(6 * unit), margin = std::round(8 * unit);
    const float s = font->Scale(size);
    const float lineHeight = static_cast<float>(font->Ascent() - font->Descent() + font->LineGap()) * s;
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    // Three lines take two line heights plus one ascent-to-descent, with 2 pixels to spare, since
    // LayoutText shrinks text that its box cannot hold. The huge box width keeps lines from
    // wrapping, so counting newlines is enough.
    const float block = (lines - 1) * lineHeight + static_cast<float>(font->Ascent() - font->Descent()) * s + 2;
    Rect box{margin + pad, static_cast<float>(height) - margin - pad - block, 1e5f, block};
    const TextLayout& layout = r.layouts.Get(*font, text, size, box.width, box.height, Text::Align::Left);
    const Rect corner{margin, box.y - pad, layout.width + 2 * pad, block + 2 * pad};
    const Rect back = ClearSpot(corner, r.controls, margin);
    // Glyph positions are relative to the box, so the text follows its moved panel without a new
    // layout.
    box.y += back.y - corner.y;
    r.Begin(width, height, stats);
    ShapeCut corners;
    corners.radius = pad;
    r.batch.Shape(back, {0, 0, 0, 0.6f}, corners);
    r.DrawLayout(*font, layout, box, {0.92f, 0.95f, 1.0f, 1});
    r.batch.Flush();
}

}  // namespace st
