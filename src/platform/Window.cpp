#include "platform/Window.h"

#include <SDL2/SDL.h>

#include "runtime/Input.h"

namespace st {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool pointerHeld = false;

    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Window points to framebuffer pixels, origin bottom left, as the game expects.
    Vec2 ToPixels(int x, int y) const {
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        const float sx = static_cast<float>(pw) / static_cast<float>(ww > 0 ? ww : 1);
        const float sy = static_cast<float>(ph) / static_cast<float>(wh > 0 ? wh : 1);
        return {static_cast<float>(x) * sx, static_cast<float>(ph) - static_cast<float>(y) * sy};
    }
};

namespace {
SDL_GLContext CreateContext(SDL_Window* window, bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    return SDL_GL_CreateContext(window);
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& why) {
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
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
    if (!impl->context) impl->context = CreateContext(impl->window, false);
    if (!impl->context) {
        why = std::string("no OpenGL ES 3.0 or OpenGL 3.3 context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (options.vsync && !options.offscreen) SDL_GL_SetSwapInterval(1);
    std::unique_ptr<Window> window(new Window(std::move(impl)));
    using GetString = const unsigned char* (*)(unsigned);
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

Window::~Window() = default;

void Window::PumpEvents(Input& input) {
    input.SetScreenSize(DrawableSize());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: closeRequested_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    minimized_ = true;
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    minimized_ = false;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.PressBack();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    input.PointerDown(impl_->ToPixels(e.button.x, e.button.y));
                    impl_->pointerHeld = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    input.PointerUp(impl_->ToPixels(e.button.x, e.button.y));
                    impl_->pointerHeld = false;
                }
                break;
            case SDL_MOUSEMOTION: input.PointerMove(impl_->ToPixels(e.motion.x, e.motion.y)); break;
            default: break;
        }
    }
}

void Window::WaitForEvent() const { SDL_WaitEventTimeout(nullptr, 100); }

Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::Swap() { SDL_GL_SwapWindow(impl_->window); }

}  // namespace st
