/*
 * Keeps a running average of the frame time and, while the overlay is shown, gathers it with the
 * physics, renderer and window figures into one text for the renderer. AddFrame runs every frame
 * even when nothing is shown, so the average is current when the overlay opens.
 */
#include "app/DevOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "physics/BulletPhysics.h"
#include "platform/Window.h"
#include "render/GlRenderer.h"

namespace st {

void DevOverlay::AddFrame(float seconds) {
    // One NaN or infinity let into the average would stay in it for good.
    if (!std::isfinite(seconds) || seconds < 0) return;
    const float ms = seconds * 1000;
    if (!any_) {
        ms_ = ms;
        any_ = true;
        return;
    }
    // Weighted by the frame's own length, so the half second holds whatever the frame rate.
    constexpr float kSmoothingMs = 500;
    // From 16 ms, a 20 ms frame weighs 0.04 and gives 16.16; a frame of 500 ms or more replaces
    // the average outright.
    const float weight = std::min(1.0f, ms / kSmoothingMs);
    ms_ += (ms - ms_) * weight;
}

void DevOverlay::Show(const Window& window, const World& world, GlRenderer& renderer) const {
    if (!window.DevOverlayShown()) {
        renderer.SetDebugText({});
        return;
    }
    DevOverlayStats s;
    s.frameMs = ms_;
    if (const BulletPhysics* physics = BulletPhysics::Of(world)) {
        const PhysicsStats p = physics->Stats();
        s.bodies = p.bodies;
        s.awake = p.awake;
    }
    s.drawCalls = renderer.Stats().drawCalls;
    s.window = window.Size();
    s.pixels = window.DrawableSize();
    renderer.SetDebugText(Format(s));
}

std::string DevOverlay::Format(const DevOverlayStats& s) {
    // The counts are unsigned, so a plain subtraction could wrap.
    const std::size_t asleep = s.bodies > s.awake ? s.bodies - s.awake : 0;
    char text[256];
    std::snprintf(
        text, sizeof text,
        "frame %.1f ms (%.0f fps)\nbodies %zu awake, %zu asleep\ndraw calls %d\nwindow %.0fx%.0f (%.0fx%.0f px)",
        static_cast<double>(s.frameMs), s.frameMs > 0 ? 1000.0 / static_cast<double>(s.frameMs) : 0.0, s.awake, asleep,
        s.drawCalls, static_cast<double>(s.window.x), static_cast<double>(s.window.y), static_cast<double>(s.pixels.x),
        static_cast<double>(s.pixels.y));
    return text;
}

}  // namespace st
