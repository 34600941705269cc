#pragma once
// The 2D passes: the UI under the scene's front canvas (UiRoots) in drawing order (depth first, children after parents,
// shown objects and enabled components only; an object's graphics in component order), then
// the overlay's rectangles over everything (by depth, their pictures where named), then the
// developer overlay's text.
//
// Images draw their sprite (UiSprites.h) in their colour, radial fills clockwise from the top;
// raw images draw their UiTextures picture, or their colour until it exists. Text is DejaVu
// Sans, Bold when fontSize >= kBoldFrom or when the label is a button's (on the button's object
// or its child); it is rasterised at the size it is drawn, wraps and shrinks to its rect
// (TextLayout.h). An enabled button that is not interactable dims its whole subtree; the one
// under a held pointer darkens and shrinks to 96 % about its centre. Sets its own GL state and
// leaves blending on and the depth test off.
#include <memory>
#include <string>

#include "render/RenderStats.h"

namespace st {

class GameObject;
class World;
class Overlay;

class UiRenderer {
public:
    static constexpr float kBoldFrom = 28;  // reference pixels: titles, numbers and controls

    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Into the bound framebuffer of `width` x `height` pixels, over the 3D pass. Counts each
    /// image, raw image and text drawn in `stats.uiElements`, and every pass's draw calls.
    void Draw(const World& world, int width, int height, RenderStats& stats);
    /// Whether a shown, opaque, plain image covers the whole `width` x `height` framebuffer, so
    /// that the 3D pass under it would not be seen.
    bool HidesScene(const World& world, int width, int height) const;
    /// The UI under "BackgroundCanvas", as Draw() does the front canvas, for before the 3D pass. A
    /// raw image there or under the front canvas turns and mirrors with its object's own z rotation and x, y
    /// scale, about its rect's centre.
    void DrawBackground(const World& world, int width, int height, RenderStats& stats);
    void DrawOverlay(const Overlay& overlay, int width, int height, RenderStats& stats);
    /// Lines of text in a translucent panel at the top left, or under it clear of the controls
    /// that Draw() drew last; nothing when `text` is empty.
    void DrawDebugText(const std::string& text, int width, int height, RenderStats& stats);

private:
    void DrawRoot(const World& world, GameObject* root, int width, int height, RenderStats& stats);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
