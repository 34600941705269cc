/*
 * Draws a frame into a framebuffer of its own or straight into the window's. Render clears the
 * target, draws the background and the 3D scene unless the UI hides them, and then lays the UI,
 * the overlay and the debug text on top in that order. Present copies an own framebuffer to the
 * window, and ReadPixels returns the picture as RGBA rows from the top down. Impl holds the GL
 * objects, which SetSize makes anew when the size changes.
 */
#include "render/GlRenderer.h"

#include <memory>

#include "render/Gl.h"
#include "render/ProceduralTextures.h"
#include "render/SceneRenderer.h"
#include "render/UiRenderer.h"
#include "runtime/Camera.h"
#include "runtime/World.h"

namespace st {

struct GlRenderer::Impl {
    bool own = true;  // a framebuffer of its own, or the window's (0)
    int width = 1, height = 1;
    GLuint framebuffer = 0, color = 0, depth = 0;
    std::string debugText;
    long long frames = 0;
    // Made at the first frame that shows the scene: a start on the home page needs none.
    std::unique_ptr<SceneRenderer> scene;
    UiRenderer ui;

    ~Impl() { Release(); }
    // The ids go back to 0 so that a second Release deletes nothing. It needs the GL context
    // current, in the destructor as well.
    void Release() {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        framebuffer = color = depth = 0;
    }
    void Allocate() {
        Release();
        // For the window's target framebuffer stays 0, which GL takes as the default one when
        // Render binds it.
        if (!own) return;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
};

GlRenderer::GlRenderer(Target target) : impl_(std::make_unique<Impl>()) {
    impl_->own = target == Target::Own;
    impl_->Allocate();
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::SetSize(int width, int height) {
    // An empty size, or the one already in use, keeps the buffers, so calling this every frame is
    // cheap. A real change discards the picture until the next Render.
    if (width <= 0 || height <= 0 || (width == impl_->width && height == impl_->height)) return;
    impl_->width = width;
    impl_->height = height;
    impl_->Allocate();
}

void GlRenderer::SetDebugText(std::string text) { impl_->debugText = std::move(text); }

void GlRenderer::Render(const World& world, const Overlay& overlay) {
    stats_ = {};
    Impl& r = *impl_;
    // The scene's textures are made once the first frame is out, so that they do not hold it up;
    // a first frame that shows the scene makes them itself.
    if (r.frames++ == 1) StartProceduralPrefetch();
    // Bound anew for every frame, since passes may leave another framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, r.framebuffer);
    glViewport(0, 0, r.width, r.height);
    const Camera* camera = world.MainCamera();
    const Color sky = camera ? camera->background : Color{0, 0, 0, 1};
    glClearColor(sky.r, sky.g, sky.b, 1);
    // glClear obeys the depth mask, so a pass that turns depth writes off has to turn them on
    // again, or old depths would survive into the next frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!r.ui.HidesScene(world, r.width, r.height)) {
        r.ui.DrawBackground(world, r.width, r.height, stats_);
        glDisable(GL_BLEND);  // the 3D pass draws opaque
        if (!r.scene) r.scene = std::make_unique<SceneRenderer>();
        r.scene->Draw(world, r.width, r.height, stats_);
    }
    r.ui.Draw(world, r.width, r.height, stats_);
    r.ui.DrawOverlay(overlay, r.width, r.height, stats_);
    r.ui.DrawDebugText(r.debugText, r.width, r.height, stats_);
}

void GlRenderer::Present() {
    if (!impl_->own) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both rectangles have the same size, so pixels are copied one to one.
    glBlitFramebuffer(0, 0, impl_->width, impl_->height, 0, 0, impl_->width, impl_->height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // The blit split the read and draw bindings; this joins them again on the own framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
    width = impl_->width;
    height = impl_->height;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->framebuffer);
    // Rows are packed without padding, which the stride below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom to top.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Swaps rows from both ends towards the middle: of 5 rows, 0 trades with 4 and 1 with 3, while
    // 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(y * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride));
    return rows;
}

}  // namespace st
