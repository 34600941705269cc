/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into the game's input. Open
 * first rules out a missing or invisible display, then sets the GL attributes, makes the window,
 * and makes the context, trying ES before desktop core. On each PumpEvents the mapper gets the
 * current geometry, then the queued events, and its finished frame is applied to the input. Close,
 * minimise and overlay states stay in the window as flags for the caller to read.
 */
#include "platform/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/InputMapper.h"
#include "runtime/Input.h"

namespace st {

// Owns the SDL objects and one use of SDL's video subsystem. It is made only after that subsystem
// has started, because its destructor gives the subsystem back.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    InputMapper mapper;

    // The context goes before its window, and the video subsystem last. Either pointer may be
    // null, so Open can give up at any step after making this object.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    /// Ends the window. Sanitised builds leave it to the process's exit instead: Mesa keeps a few
    /// bytes past a context's end in a driver it then unloads, which the leak checker would
    /// report as ours and cannot trace.
    static void Close(std::unique_ptr<Impl> impl) {
#if defined(__SANITIZE_ADDRESS__)
        // A parked window is not destroyed, so hiding is what takes it off the screen.
        if (impl && impl->window) SDL_HideWindow(impl->window);
        static auto* parked = new std::vector<std::unique_ptr<Impl>>;  // reachable to the end
        parked->push_back(std::move(impl));
#else
        impl.reset();
#endif
    }
    Vec2 WindowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
};

namespace {
MouseButton ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        default: return MouseButton::Other;
    }
}

// PumpEvents passes only the three finger types, so what is neither down nor up is a motion.
FingerEvent::Kind FingerKindOf(Uint32 type) {
    if (type == SDL_FINGERDOWN) return FingerEvent::Kind::Down;
    return type == SDL_FINGERUP ? FingerEvent::Kind::Up : FingerEvent::Kind::Motion;
}

// SDL keeps these attributes globally and reads them when a context is made, so each attempt sets
// all three and nothing is left over from the one before.
SDL_GLContext CreateContext(SDL_Window* window, bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

// A variable set to an empty string counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL returns null when no driver is running; that becomes an empty name here and counts as
// showing nothing.
bool ShowsNothing(const char* driver) {
    const std::string_view d = driver ? driver : "";
    return d == "offscreen" || d == "dummy" || d.empty();
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& why) {
    // The hint has to come before the video subsystem starts, since the driver is chosen then.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Without a display SDL falls back to drivers that show nothing, and the game would run on
    // unseen; a driver the user names is taken as it is.
    const bool guess = !options.offscreen && !EnvSet("SDL_VIDEODRIVER");
    if (guess && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) {
        why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // A display variable may be set while no display can be reached, so the driver SDL settled on
    // is checked as well. No Impl exists yet, so the subsystem is given back by hand.
    if (guess && ShowsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        why = "no display (only SDL's invisible video drivers work here)";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // Framebuffer attributes must be set before the window is created, as they help choose its
    // pixel format.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A renderer with a framebuffer of its own only copies colour here: no depth buffer to pay for.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depth ? 24 : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        why = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    // The renderer's shaders are GLSL ES 3.00; a desktop 3.3 core context runs them too.
    impl->context = CreateContext(impl->window, true);
    // Tried only when ES fails. If both fail, the error reported is from this second attempt.
    if (!impl->context) impl->context = CreateContext(impl->window, false);
    if (!impl->context) {
        why = std::string("no OpenGL ES 3.0 or OpenGL 3.3 context (") + SDL_GetError() + ")";
        return nullptr;
    }
    // The swap interval and the version strings below both act on the current context, so this
    // comes first.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (options.vsync && !options.offscreen) SDL_GL_SetSwapInterval(1);
    std::unique_ptr<Window> window(new Window(std::move(impl)));
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so this code needs no GL header or direct link to the function. If
    // the lookup fails, the description stays empty.
    if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
        constexpr unsigned kVersion = 0x1F02, kRenderer = 0x1F01;  // GL_VERSION, GL_RENDERER
        const unsigned char* version = getString(kVersion);
        const unsigned char* renderer = getString(kRenderer);
        window->description_ = std::string(version ? reinterpret_cast<const char*>(version) : "?") + " on " +
                               (renderer ? reinterpret_cast<const char*>(renderer) : "?");
    }
    return window;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Goes through Close rather than plain destruction, so that sanitised builds can park the window.
Window::~Window() { Impl::Close(std::move(impl_)); }

InputFrame Window::PumpEvents(Input& input) {
    // Sizes are read afresh on each call, before any event is handled, so a resize needs no case
    // of its own and positions are mapped with the current geometry.
    const Vec2 pixels = DrawableSize();
    input.SetScreenSize(pixels);
    InputMapper& mapper = impl_->mapper;
    mapper.SetGeometry(impl_->WindowSize(), pixels);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: closeRequested_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    minimized_ = true;
                    mapper.Cancel();
                }
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    minimized_ = false;
                // A button let go in another window never comes back here: let go of it now.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) mapper.Cancel();
                break;
            case SDL_KEYDOWN:
                // A held key sends more key-downs; only the first counts, so holding F3 flips the
                // overlay once.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) mapper.OnBack();
                if (e.key.keysym.sym == SDLK_F3) devOverlay_ = !devOverlay_;
                // Backspace and Enter do not arrive as SDL text input, so they join the typed text
                // as control characters.
                if (e.key.keysym.sym == SDLK_BACKSPACE) mapper.OnText("\b");
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) mapper.OnText("\r");
                break;
            case SDL_TEXTINPUT: mapper.OnText(e.text.text); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // The last field marks mouse events that SDL made up from a touch, so the mapper
                // can tell them from a real mouse. The finger cases below mark the reverse,
                // touches made up from the mouse.
                mapper.OnMouseButton({ButtonOf(e.button.button),
                                      e.type == SDL_MOUSEBUTTONDOWN,
                                      {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                      e.button.which == SDL_TOUCH_MOUSEID});
                break;
            case SDL_MOUSEMOTION:
                mapper.OnMouseMotion({{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                      e.motion.which == SDL_TOUCH_MOUSEID});
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // A flipped wheel reports the opposite sign; negating it gives both settings the
                // same direction. The precise value keeps fractions of a notch.
                mapper.OnWheel({e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // Finger positions come as fractions of the window from 0 to 1, unlike the mouse's
                // window units, and are passed on unscaled.
                mapper.OnFinger({FingerKindOf(e.type),
                                 e.tfinger.touchId,
                                 e.tfinger.fingerId,
                                 {e.tfinger.x, e.tfinger.y},
                                 e.tfinger.touchId == SDL_MOUSE_TOUCHID});
                break;
            default: break;
        }
    }
    // Closes the frame only after the queue is empty, so one call gathers all its events into one
    // frame. The caller gets back the same frame that was applied.
    InputFrame frame = mapper.EndFrame();
    ApplyInputFrame(frame, input);
    input.Type(mapper.TakeTyped());
    return frame;
}

// The null pointer leaves the event in the queue for PumpEvents. After 100 ms it returns even if
// nothing came.
void Window::WaitForEvent() const { SDL_WaitEventTimeout(nullptr, 100); }

Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::Size() const { return impl_->WindowSize(); }

void Window::Swap() { SDL_GL_SwapWindow(impl_->window); }

}  // namespace st
