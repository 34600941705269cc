#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context (a 3.3 core one where ES is missing),
// high-DPI aware, and its events turned into the game's input each frame. Offscreen, the same
// window and context exist with no display at all (headless screenshots). One at a time. In the
// browser build (web/Window.cpp) it is the page's canvas with a WebGL 2 context.
#include <memory>
#include <string>

#include "platform/InputFrame.h"
#include "runtime/Math.h"

namespace st {

struct WindowOptions {
    int width = 540;  // in the desktop's units; the framebuffer may have more pixels
    int height = 960;
    bool offscreen = false;
    bool vsync = true;
    bool depth = false;  // a depth buffer for drawing straight into the window
    std::string title = "Stick Tower";
};

class Window {
public:
    /// nullptr, with the reason in one line in `why`, when there is no display or no context.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& why);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Takes the events since the last call: input for this frame (call after Input::BeginFrame),
    /// mapped as InputMapper says, resizes, minimising, F3 and the close request. Returns the
    /// input it gave, for a recording.
    InputFrame PumpEvents(Input& input);
    bool CloseRequested() const { return closeRequested_; }
    /// Minimised or hidden: nothing to draw.
    bool Minimized() const { return minimized_; }
    /// F3 shows and hides the developer overlay.
    bool DevOverlayShown() const { return devOverlay_; }
    /// Blocks until an event comes (used while minimised, so that the game uses no CPU).
    void WaitForEvent() const;
    /// The framebuffer's size in pixels; the input's screen size is the same.
    Vec2 DrawableSize() const;
    /// The window's size in the desktop's units.
    Vec2 Size() const;
    /// "OpenGL ES 3.2 Mesa ..." and the like.
    const std::string& ContextDescription() const { return description_; }
    void Swap();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    std::string description_;
    bool closeRequested_ = false;
    bool minimized_ = false;
    bool devOverlay_ = false;
};

}  // namespace st
