#pragma once
// Draws the world with OpenGL ES 3.0 (or 3.3 core): the room's backdrop from the camera's colour,
// the UI under "BackgroundCanvas", the 3D scene from the main camera, the UI under "Canvas", then
// the overlay. Each frame goes to a framebuffer of its own, the 3D part's edges smoothed (FXAA),
// that is then copied to the window, so the last frame can always be read back (screenshots); or,
// for a window that has a depth buffer and wants no screenshot, straight into the window where it
// multisamples itself (the page's canvas), else through that framebuffer too. Needs the context
// current on the calling thread for its whole life.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/RenderStats.h"
#include "runtime/FrameSystems.h"
#include "runtime/Math.h"

namespace st {

class GlRenderer final : public RenderSystem {
public:
    enum class Target { Own, Window };
    explicit GlRenderer(Target target = Target::Own);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// The framebuffer's size in pixels; frames after this call have it.
    void SetSize(int width, int height);
    void Render(const World& world, const Overlay& overlay) override;
    /// Copies the last frame to the window's framebuffer (0); the caller then swaps.
    void Present();
    /// The last frame, RGBA, rows top to bottom (drawing into the window: until it is swapped).
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    const RenderStats& Stats() const { return stats_; }
    /// Text for the developer overlay, drawn over everything when not empty.
    void SetDebugText(std::string text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace st
