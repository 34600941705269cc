#pragma once
// The 2D passes: the UI under "Canvas" (rects, images with sprites and radial fill, raw images,
// text, buttons with their looks), then the overlay's rectangles over everything, then the
// developer overlay's text.
#include <memory>
#include <string>

#include "render/RenderStats.h"

namespace st {

class World;
class Overlay;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Into the bound framebuffer of `width` x `height` pixels, over the 3D pass.
    void Draw(const World& world, int width, int height, RenderStats& stats);
    void DrawOverlay(const Overlay& overlay, int width, int height, RenderStats& stats);
    /// Lines of text in a panel at the top left; nothing when `text` is empty.
    void DrawDebugText(const std::string& text, int width, int height, RenderStats& stats);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
