// The window in a browser: the page's canvas with a WebGL 2 context, and the page's touch, mouse,
// wheel and key events as the game's input through the same InputMapper as the desktop's.
#include "platform/Window.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/InputMapper.h"
#include "runtime/Input.h"

// The canvas's top left corner in the page's viewport, in CSS pixels.
// clang-format off
EM_JS(void, st_canvas_origin, (double* x, double* y), {
    const rect = document.getElementById("canvas").getBoundingClientRect();
    HEAPF64[x >> 3] = rect.left;
    HEAPF64[y >> 3] = rect.top;
});
// clang-format on

namespace st {

namespace {
constexpr const char* kCanvas = "#canvas";
// DOM_DELTA_LINE: a line of the page; DOM_DELTA_PIXEL a pixel. A wheel notch is about 100 pixels.
constexpr double kPixelsPerNotch = 100, kLinesPerNotch = 3;
}  // namespace

struct Window::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    InputMapper mapper;
    Vec2 css;     // the canvas's size on the page, in CSS pixels: the window's units
    Vec2 pixels;  // its drawing buffer
    Vec2 origin;  // its top left corner in the viewport
    bool hidden = false;
    bool devOverlay = false;

    ~Impl() {
        Listen(false);
        if (context) emscripten_webgl_destroy_context(context);
    }

    /// The drawing buffer follows the canvas's size on the page at the device's pixel ratio.
    void FitCanvas() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        const double ratio = emscripten_get_device_pixel_ratio();
        const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
        const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
        int cw = 0, ch = 0;
        emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
        if (cw != pw || ch != ph) emscripten_set_canvas_element_size(kCanvas, pw, ph);
        css = {static_cast<float>(std::max(1.0, w)), static_cast<float>(std::max(1.0, h))};
        pixels = {static_cast<float>(pw), static_cast<float>(ph)};
        mapper.SetGeometry(css, pixels);
        double x = 0, y = 0;
        st_canvas_origin(&x, &y);
        origin = {static_cast<float>(x), static_cast<float>(y)};
    }

    /// A mouse event's place on the canvas: the document's events have other targets off it.
    Vec2 OnCanvas(const EmscriptenMouseEvent& e) const {
        return {static_cast<float>(e.clientX) - origin.x, static_cast<float>(e.clientY) - origin.y};
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto& self = *static_cast<Impl*>(user);
        FingerEvent::Kind kind = FingerEvent::Kind::Motion;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) kind = FingerEvent::Kind::Down;
        if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) kind = FingerEvent::Kind::Up;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const Vec2 at{static_cast<float>(t.targetX) / self.css.x, static_cast<float>(t.targetY) / self.css.y};
            self.mapper.OnFinger({kind, 0, t.identifier, at, false});
        }
        return EM_TRUE;  // taken: no mouse events are made up from it, and the page does not scroll
    }

    static MouseButton ButtonOf(unsigned short button) {
        switch (button) {
            case 0: return MouseButton::Left;
            case 1: return MouseButton::Middle;
            case 2: return MouseButton::Right;
            default: return MouseButton::Other;
        }
    }

    static EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* e, void* user) {
        auto& self = *static_cast<Impl*>(user);
        const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
        self.mapper.OnMouseButton({ButtonOf(e->button), down, self.OnCanvas(*e), false});
        return down ? EM_TRUE : EM_FALSE;  // a release elsewhere on the page stays the page's too
    }

    static EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void* user) {
        auto& self = *static_cast<Impl*>(user);
        self.mapper.OnMouseMotion({self.OnCanvas(*e), false});
        return EM_FALSE;
    }

    static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
        auto& self = *static_cast<Impl*>(user);
        const double per = e->deltaMode == DOM_DELTA_PIXEL ? kPixelsPerNotch : kLinesPerNotch;
        // The page's wheel counts towards the user; the mapper's, away from them.
        if (e->deltaMode != DOM_DELTA_PAGE) self.mapper.OnWheel({static_cast<float>(-e->deltaY / per)});
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* user) {
        auto& self = *static_cast<Impl*>(user);
        if (e->repeat) return EM_FALSE;
        // No back key: on the desktop it quits, and a page has nothing to quit to (the browser's
        // own back button leaves it).
        const std::string_view key = e->key;
        if (key == "F3") {
            self.devOverlay = !self.devOverlay;
            return EM_TRUE;
        }
        // A key's name is its character when it types one ("a", "7"), else a word ("Shift").
        if (key == "Backspace") self.mapper.OnText("\b");
        if (key == "Enter") self.mapper.OnText("\r");
        if (key.size() == 1 && !e->ctrlKey && !e->metaKey && !e->altKey) self.mapper.OnText(key);
        return EM_FALSE;
    }

    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
        // A button let go outside the page never comes back here: let go of it now.
        static_cast<Impl*>(user)->mapper.Cancel();
        return EM_FALSE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        auto& self = *static_cast<Impl*>(user);
        self.hidden = e->hidden;
        if (e->hidden) self.mapper.Cancel();
        return EM_FALSE;
    }

    /// Starts or stops taking the page's events.
    void Listen(bool on) {
        void* self = on ? this : nullptr;
        const auto pick = [on](auto handler) { return on ? handler : nullptr; };
        emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, pick(OnTouch));
        emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, pick(OnTouch));
        emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, pick(OnTouch));
        emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, pick(OnTouch));
        emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, pick(OnMouseButton));
        // Moves and releases off the canvas still belong to a drag that began on it.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, pick(OnMouseMove));
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, pick(OnMouseButton));
        emscripten_set_wheel_callback(kCanvas, self, EM_TRUE, pick(OnWheel));
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, pick(OnKey));
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, pick(OnBlur));
        emscripten_set_visibilitychange_callback(self, EM_TRUE, pick(OnVisibility));
    }
};

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& why) {
    auto impl = std::make_unique<Impl>();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = options.depth ? EM_TRUE : EM_FALSE;
    attributes.stencil = EM_FALSE;
    // Drawn into straight, the canvas smooths edges as the desktop renderer's own framebuffer does.
    attributes.antialias = options.depth ? EM_TRUE : EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    impl->context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (impl->context <= 0) {
        why = "no WebGL 2 context in this browser (" + std::to_string(impl->context) + ")";
        impl->context = 0;
        return nullptr;
    }
    emscripten_webgl_make_context_current(impl->context);
    impl->FitCanvas();
    impl->Listen(true);
    std::unique_ptr<Window> window(new Window(std::move(impl)));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    window->description_ = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
    return window;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() = default;

InputFrame Window::PumpEvents(Input& input) {
    // The events came between frames, straight into the mapper: here only the frame closes.
    impl_->FitCanvas();
    input.SetScreenSize(impl_->pixels);
    minimized_ = impl_->hidden;
    devOverlay_ = impl_->devOverlay;
    InputFrame frame = impl_->mapper.EndFrame();
    ApplyInputFrame(frame, input);
    input.Type(impl_->mapper.TakeTyped());
    return frame;
}

void Window::WaitForEvent() const {}  // the browser stops calling the frame while the page is hidden

Vec2 Window::DrawableSize() const { return impl_->pixels; }

Vec2 Window::Size() const { return impl_->css; }

void Window::Swap() {}  // the browser shows the drawing buffer when the frame's callback returns

}  // namespace st
