#include "render/GlRenderer.h"

#include <algorithm>
#include <memory>

#include "render/Gl.h"
#include "render/ProceduralTextures.h"
#include "render/SceneRenderer.h"
#include "render/UiRenderer.h"
#include "runtime/Camera.h"
#include "runtime/World.h"

namespace st {

namespace {
// Samples a pixel of the renderer's own framebuffer: smooth edges at a cost that llvmpipe bears.
constexpr int kSamples = 4;
}  // namespace

struct GlRenderer::Impl {
    bool own = true;  // the frame is kept in a framebuffer of its own, or it ends in the window's (0)
    int width = 1, height = 1;
    // The 3D pass is drawn with multisampling where the context offers it, then resolved into
    // `resolved`, which takes the UI and which screenshots read and Present copies. A window that
    // multisamples itself is drawn into straight (framebuffer 0); one that does not, as llvmpipe's
    // do not, gets the same frame as a framebuffer of its own, copied into it at the end.
    GLuint framebuffer = 0, color = 0, depth = 0;
    GLuint resolved = 0, resolvedColor = 0;
    int samples = 0;
    std::string debugText;
    long long frames = 0;
    // Made at the first frame that shows the scene: a start on the home page needs none.
    std::unique_ptr<SceneRenderer> scene;
    UiRenderer ui;

    ~Impl() { Release(); }
    void Release() {
        if (resolved == framebuffer) resolved = 0;
        for (GLuint* f : {&framebuffer, &resolved})
            if (*f) glDeleteFramebuffers(1, f);
        for (GLuint* r : {&color, &depth, &resolvedColor})
            if (*r) glDeleteRenderbuffers(1, r);
        framebuffer = color = depth = resolved = resolvedColor = 0;
    }
    static GLuint Renderbuffer(GLenum format, int sampleCount, int w, int h) {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        glBindRenderbuffer(GL_RENDERBUFFER, id);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, format, w, h);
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
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(kSamples, static_cast<int>(most));
        if (samples < 2) samples = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        color = Renderbuffer(GL_RGBA8, samples, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        depth = Renderbuffer(GL_DEPTH_COMPONENT24, samples, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (samples == 0) {
            resolved = framebuffer;
            return;
        }
        glGenFramebuffers(1, &resolved);
        glBindFramebuffer(GL_FRAMEBUFFER, resolved);
        resolvedColor = Renderbuffer(GL_RGBA8, 0, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColor);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
    void Resolve() const {
        if (resolved == framebuffer) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolved);
    }
    void CopyToWindow() const {
        if (!resolved) return;  // drawn there straight
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
};

GlRenderer::GlRenderer(Target target) : impl_(std::make_unique<Impl>()) {
    impl_->own = target == Target::Own;
    impl_->Allocate();
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::SetSize(int width, int height) {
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
    glBindFramebuffer(GL_FRAMEBUFFER, r.framebuffer);
    glViewport(0, 0, r.width, r.height);
    const Camera* camera = world.MainCamera();
    const Color sky = camera ? camera->background : Color{0, 0, 0, 1};
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!r.ui.HidesScene(world, r.width, r.height)) {
        if (!r.scene) r.scene = std::make_unique<SceneRenderer>();
        r.scene->DrawBackdrop(world, r.width, r.height);
        r.ui.DrawBackground(world, r.width, r.height, stats_);
        glDisable(GL_BLEND);  // the 3D pass draws opaque
        r.scene->Draw(world, r.width, r.height, stats_);
    }
    // The UI smooths its own edges: it is drawn after the resolve, at one sample a pixel.
    r.Resolve();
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
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->own ? impl_->resolved : 0);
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
