#include "render/GlRenderer.h"

#include <memory>

#include "render/Fxaa.h"
#include "render/Gl.h"
#include "render/ProceduralTextures.h"
#include "render/SceneRenderer.h"
#include "render/UiRenderer.h"
#include "runtime/Camera.h"
#include "runtime/World.h"

namespace st {

struct GlRenderer::Impl {
    bool own = true;  // the frame is kept in a framebuffer of its own, or it ends in the window's (0)
    int width = 1, height = 1;
    // The scene is drawn into `framebuffer`, whose colour is a texture, and smoothed from there
    // into `smoothed` (FXAA), which takes the UI and which screenshots read and Present copies. A
    // window that multisamples itself (the page's canvas) is drawn into straight (both 0); one that
    // does not, as llvmpipe's do not, gets the same frame as a framebuffer of its own, copied into
    // it at the end.
    GLuint framebuffer = 0, sceneColor = 0, depth = 0;
    GLuint smoothed = 0, smoothedColor = 0;
    std::string debugText;
    long long frames = 0;
    // Made at the first frame that shows the scene: a start on the home page needs none.
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<Fxaa> fxaa;
    UiRenderer ui;

    ~Impl() { Release(); }
    void Release() {
        for (GLuint* f : {&framebuffer, &smoothed})
            if (*f) glDeleteFramebuffers(1, f);
        for (GLuint* r : {&depth, &smoothedColor})
            if (*r) glDeleteRenderbuffers(1, r);
        if (sceneColor) glDeleteTextures(1, &sceneColor);
        framebuffer = sceneColor = depth = smoothed = smoothedColor = 0;
    }
    static GLuint Renderbuffer(GLenum format, int w, int h) {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        glBindRenderbuffer(GL_RENDERBUFFER, id);
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        return id;
    }
    void Allocate() {
        Release();
        if (!own) {
            GLint windowSamples = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glGetIntegerv(GL_SAMPLES, &windowSamples);
            if (windowSamples > 1) return;
        }
        if (!fxaa) fxaa = std::make_unique<Fxaa>();
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenTextures(1, &sceneColor);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        depth = Renderbuffer(GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glGenFramebuffers(1, &smoothed);
        glBindFramebuffer(GL_FRAMEBUFFER, smoothed);
        smoothedColor = Renderbuffer(GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, smoothedColor);
    }
    void CopyToWindow() const {
        if (!smoothed) return;  // drawn there straight
        glBindFramebuffer(GL_READ_FRAMEBUFFER, smoothed);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
    const bool sceneShown = !r.ui.HidesScene(world, r.width, r.height);
    // A frame the UI covers whole needs no smoothing: it is drawn where the UI goes.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneShown ? r.framebuffer : r.smoothed);
    glViewport(0, 0, r.width, r.height);
    const Camera* camera = world.MainCamera();
    const Color sky = camera ? camera->background : Color{0, 0, 0, 1};
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (sceneShown) {
        if (!r.scene) r.scene = std::make_unique<SceneRenderer>();
        r.scene->DrawBackdrop(world, r.width, r.height);
        r.ui.DrawBackground(world, r.width, r.height, stats_);
        glDisable(GL_BLEND);  // the 3D pass draws opaque
        r.scene->Draw(world, r.width, r.height, stats_);
        // The UI smooths its own edges: it is drawn after, over the smoothed scene.
        if (r.smoothed) {
            glBindFramebuffer(GL_FRAMEBUFFER, r.smoothed);
            r.fxaa->Draw(r.sceneColor, r.width, r.height);
        }
    }
    r.ui.Draw(world, r.width, r.height, stats_);
    r.ui.DrawOverlay(overlay, r.width, r.height, stats_);
    r.ui.DrawDebugText(r.debugText, r.width, r.height, stats_);
    if (!r.own) r.CopyToWindow();
}

void GlRenderer::Present() {
    if (impl_->own) impl_->CopyToWindow();
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
    width = impl_->width;
    height = impl_->height;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->own ? impl_->smoothed : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom to top.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(y * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride));
    return rows;
}

}  // namespace st
