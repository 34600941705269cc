#pragma once
// Layout of a UI element: anchors in its parent's rect (0..1), a pivot, an offset and a size
// in reference pixels. The canvas scales the reference resolution to the screen.
#include "runtime/Component.h"
#include "runtime/Input.h"

namespace st {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom left
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public ComponentT<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    /// Anchored at a point of the parent with a fixed size.
    void Place(Vec2 anchor, Vec2 position, Vec2 size) {
        anchorMin = anchorMax = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }
    /// Stretched over the parent with a margin of `inset` pixels.
    void Stretch(float inset = 0) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {};
        sizeDelta = {-2 * inset, -2 * inset};
    }

    /// Rect in screen pixels, through the chain of parent rects up to the canvas.
    Rect ScreenRect() const;
    /// Rect size in reference pixels.
    Vec2 Size() const;
};

/// The UI root: maps the reference resolution to the screen, keeping the aspect by width or height.
class Canvas : public ComponentT<Canvas> {
public:
    Vec2 referenceResolution{540, 960};
    /// One reference pixel is one screen pixel, whatever the screen (the reference is unused).
    bool constantPixelSize = false;
    /// Screen pixels per reference pixel.
    float ScaleFactor() const;
    Rect ScreenRect() const;
};

/// The name of the UI root that the renderer draws before the 3D scene, behind it; "Canvas" is
/// drawn over it.
inline constexpr const char* kBackgroundCanvas = "BackgroundCanvas";

}  // namespace st
