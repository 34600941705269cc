/*
 * Fits an orthographic light view around boxes of shadow casters and owns the depth texture that
 * view is drawn into. FitLight yields the matrices for one frame, ReachesMap tests boxes against
 * them, and Begin readies the texture for drawing. FitLight must be given the texture's real size,
 * or its texel grid will not match.
 */
#include "render/ShadowMap.h"

#include <cmath>

namespace st {

namespace {
// Room around the casters: the filter reaches past their outline.
constexpr float kMargin = 0.5f;
}  // namespace

LightFrame FitLight(Vec3 towardLight, const Bounds& fit, const Bounds& casters, int size) {
    const Vec3 forward = (-towardLight).Normalized();
    // A nearly vertical light would be almost parallel to the y axis and leave the cross product
    // close to zero, so z steps in.
    const Vec3 hint = std::fabs(forward.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const Vec3 right = Cross(hint, forward).Normalized();
    const Vec3 up = Cross(forward, right);
    Mat4 view;
    const Vec3 rows[3] = {right, up, forward};
    for (int r = 0; r < 3; ++r) {
        view.at(r, 0) = rows[r].x;
        view.at(r, 1) = rows[r].y;
        view.at(r, 2) = rows[r].z;
    }
    // A rotated box is bounded by its eight corners; the bits of i pick min or max on each axis.
    const auto inLight = [&view](const Bounds& b) {
        Bounds box;
        for (int i = 0; i < 8; ++i)
            box.Add(view.TransformPoint(
                {(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z}));
        return box;
    };
    const Bounds box = inLight(fit), depth = inLight(casters);
    // A square in steps of a quarter octave, its corner on the texel grid.
    const float wanted = std::max(box.max.x - box.min.x, box.max.y - box.min.y) + 2 * kMargin;
    // A wanted width of 7 has log2 2.81, times 4 is 11.23, rounded up 12, over 4 is 3, so the span
    // is 8. The floor of 1 keeps tiny boxes from shrinking it further.
    const float extent = std::exp2(std::ceil(std::log2(std::max(wanted, 1.0f)) * 4) / 4);
    const float texel = extent / static_cast<float>(size);
    const float cx = (box.min.x + box.max.x) * 0.5f, cy = (box.min.y + box.max.y) * 0.5f;
    // Rounding down shifts the square by less than a texel, which the margin normally absorbs.
    const float left = std::floor((cx - extent * 0.5f) / texel) * texel;
    const float bottom = std::floor((cy - extent * 0.5f) / texel) * texel;
    const Mat4 projection =
        Mat4::Ortho(left, left + extent, bottom, bottom + extent, depth.min.z - kMargin, depth.max.z + kMargin);
    LightFrame frame;
    frame.viewProjection = projection * view;
    // Takes clip coordinates from [-1, 1] to [0, 1]: halved, then moved by a half.
    Mat4 bias = Mat4::Scaling({0.5f, 0.5f, 0.5f});
    bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
    frame.worldToMap = bias * frame.viewProjection;
    frame.texelWorld = texel;
    return frame;
}

bool ReachesMap(const LightFrame& light, const Bounds& box) {
    Bounds inMap;
    for (int i = 0; i < 8; ++i)
        inMap.Add(light.worldToMap.TransformPoint(
            {(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z}));
    // Compares the rectangle around the projected corners, so it may accept a box that just misses
    // the map, but does not drop one that touches it.
    return inMap.max.x >= 0 && inMap.min.x <= 1 && inMap.max.y >= 0 && inMap.min.y <= 1;
}

ShadowMap::ShadowMap(int size) : size_(size) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of comparing depths instead of the depth; linear filtering
    // then blends those results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The caller's framebuffer is put back at the end, so creating a map does not redirect its
    // drawing.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

// The caller must restore its own framebuffer and viewport afterwards.
void ShadowMap::Begin() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace st
