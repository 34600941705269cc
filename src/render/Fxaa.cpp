/*
 * Redraws a frame through one screen-covering triangle, its fragment shader comparing each pixel's
 * luma with its four diagonal neighbours'. Where their spread is under max(0.03, a tenth of the
 * brightest), the pixel is copied: a brightest luma of 0.8 needs a spread of 0.08. Elsewhere it
 * averages lookups along the edge, and falls back from four to two when the wider blend leaves the
 * neighbours' range.
 */
#include "render/Fxaa.h"

namespace st {

namespace {
// Vertices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so positions (-1,-1), (3,-1) and (-1,3).
// The part inside the viewport is the full square, with vAt running from 0 to 1 across it.
constexpr const char* kVertex = R"(
out vec2 vAt;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vAt = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// After the console variant of FXAA: the four diagonal neighbours give the edge's direction, two
// and then four filtered lookups along it the blend; a blend that leaves the neighbours' range
// is too far.
constexpr const char* kFragment = R"(
uniform sampler2D uFrame;
uniform vec2 uTexel;
in vec2 vAt;
out vec4 fragColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
    // The neighbours are plain loads: a software rasteriser filters far slower than it reads.
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uFrame, 0) - 1;
    vec3 nw = texelFetch(uFrame, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb;
    vec3 ne = texelFetch(uFrame, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb;
    vec3 sw = texelFetch(uFrame, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb;
    vec3 se = texelFetch(uFrame, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb;
    vec3 m = texelFetch(uFrame, at, 0).rgb;
    float lnw = Luma(nw), lne = Luma(ne), lsw = Luma(sw), lse = Luma(se), lm = Luma(m);
    float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
    // Flat enough: as it is.
    if (hi - lo < max(0.03, hi * 0.1)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uFrame, vAt + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uFrame, vAt + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uFrame, vAt - dir * 0.5).rgb + texture(uFrame, vAt + dir * 0.5).rgb);
    float lb = Luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";
}  // namespace

// A core profile context draws nothing without a vertex array bound, even when no attributes are
// read.
Fxaa::Fxaa() : program_("fxaa", kVertex, kFragment) { glGenVertexArrays(1, &vao_); }

Fxaa::~Fxaa() { glDeleteVertexArrays(1, &vao_); }

// The bound framebuffer must not have `frame` attached, as a texture cannot be read while it is
// drawn into.
void Fxaa::Draw(GLuint frame, int width, int height) {
    if (!program_.Valid()) return;
    program_.Use();
    glUniform1i(program_.Uniform("uFrame"), 0);
    // One texel in texture coordinates. The shader limits its direction to 8 of these per axis and
    // steps half of it each way, so lookups reach at most 4 texels out.
    glUniform2f(program_.Uniform("uTexel"), 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    // The shader uses gl_FragCoord as a texel index, so the viewport must start at 0,0 and match
    // the frame's size.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace st
