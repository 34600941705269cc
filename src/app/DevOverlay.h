#pragma once
// The developer overlay's text, shown with F3: the frame time smoothed over about half a
// second, the bodies awake and asleep, the renderer's draw calls and the window's size.
#include <cstddef>
#include <string>

#include "runtime/Math.h"

namespace st {

class GlRenderer;
class Window;
class World;

struct DevOverlayStats {
    float frameMs = 0;
    std::size_t bodies = 0, awake = 0;
    int drawCalls = 0;
    Vec2 window, pixels;  // in the desktop's units and in framebuffer pixels
};

class DevOverlay {
public:
    /// A frame took `seconds` of real time.
    void AddFrame(float seconds);
    /// The smoothed frame time; the first frame's own until there are more.
    float FrameMs() const { return ms_; }
    /// Gives the renderer this frame's text when F3 shows the overlay, and none when it does not.
    void Show(const Window& window, const World& world, GlRenderer& renderer) const;

    static std::string Format(const DevOverlayStats& stats);

private:
    float ms_ = 0;
    bool any_ = false;
};

}  // namespace st
