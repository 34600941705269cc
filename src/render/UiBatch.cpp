/*
 * Collects UI shapes, pictures and glyphs as quads in one vertex list and draws them in the order
 * they were added, with as few draw calls as it can. One shader serves the three kinds, told apart
 * by a mode in each vertex, so only a change of picture or a full list forces a draw early. Begin
 * sets the GL state that the draws rely on, the drawing calls add quads, and Flush uploads changed
 * glyphs and draws what is left. Positions are in pixels with y upwards, while texture rows run
 * downwards, so v is flipped as quads are built.
 */
#include "render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/Gl.h"
#include "render/GlProgram.h"
#include "render/ProceduralTextures.h"
#include "render/UiTextures.h"

namespace st {

namespace {

// Maps pixels to clip space: on a screen 800 wide, x = 400 becomes 0. Shape and cut are flat
// because the four corners of a quad carry equal values.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in vec4 a_cut;
uniform vec2 u_screen;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_cut;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    v_color = a_color;
    v_shape = a_shape;
    v_cut = a_cut;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// v_shape: the shape's half size, corner radius, outline width; v_cut: mode, radial fill, soft
// width. Modes: 0 a shape in its colour, 1 a glyph, 2 a shape showing a picture.
constexpr const char* kFragment = R"(
uniform sampler2D u_font;
uniform sampler2D u_image;
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
flat in vec4 v_shape;
flat in vec4 v_cut;
out vec4 o_color;

float Inside(float d) { return clamp(d + 0.5, 0.0, 1.0); }

float Radial(vec2 p, float amount) {
    if (amount >= 1.0) return 1.0;
    float angle = amount * 6.2831853;
    float start = Inside(p.x);
    float end = Inside(dot(p, vec2(-cos(angle), sin(angle))));
    return amount <= 0.5 ? min(start, end) : max(start, end);
}

void main() {
    int mode = int(v_cut.x + 0.5);
    vec4 color = v_color;
    float cover;
    if (mode == 1) {
        cover = textureLod(u_font, v_uv, 0.0).r;
    } else {
        float r = v_shape.z;
        vec2 q = abs(v_local) - v_shape.xy + r;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        cover = v_cut.z > 0.0 ? 1.0 - smoothstep(0.0, v_cut.z, d) : Inside(-d);
        if (v_shape.w > 0.0) cover *= Inside(d + v_shape.w);
        cover *= Radial(v_local, v_cut.y);
        if (mode == 2) color *= textureLod(u_image, v_uv, 0.0);
    }
    float a = color.a * cover;
    o_color = vec4(color.rgb * a, a);
}
)";

// One corner of a quad. The attribute calls in Impl describe this layout to GL, so a change of
// field type or count must be made there and in the vertex shader too. local is the offset from
// the shape's centre in pixels, from which the fragment shader measures the distance to the edge.
struct Vertex {
    float x, y, u, v, localX, localY;
    std::uint8_t rgba[4];
    float shape[4];
    float cut[4];
};

// Four vertices a quad make 65536 in all, with indices 0 to 65535: the full range of
// std::uint16_t, so a larger limit would need wider indices.
constexpr int kMaxQuads = 16384;  // 16-bit indices
// Passed to the shader as a float in cut[0] and compared there with literal numbers, so the values
// must match the shader's.
enum Mode { kShape = 0, kGlyph = 1, kPicture = 2 };

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t Byte(float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Leaves the new texture bound to the active unit. The minifying filter has to be set, because
// GL's default one wants mipmaps and these textures have none.
GLuint MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Remembers which version and size was last uploaded, so that an unchanged picture costs no upload
// and a changed one of equal size keeps its storage.
struct PictureTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
};

// A texture the scene renderer makes in code, shown in the UI as its first layer (a shop's
// swatch): put among the pictures at its first request, so it is uploaded once.
const UiPicture* ProceduralPicture(std::string_view name) {
    const std::optional<TextureImage> image = TakeProceduralImage(name);
    if (!image || image->layers < 1) return nullptr;
    const auto w = static_cast<std::size_t>(image->width), h = static_cast<std::size_t>(image->height);
    // Room for one layer only: layer 0 is the first w * h * 4 bytes of the image. With h = 4,
    // picture row 0 is copied from texture row 3.
    std::vector<std::uint8_t> rgba(w * h * 4);
    // Texture rows run from v = 0 up; pictures from the top down.
    for (std::size_t y = 0; y < h; ++y)
        std::copy_n(image->rgba.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * w * 4), w * 4,
                    rgba.begin() + static_cast<std::ptrdiff_t>(y * w * 4));
    UiTextures::Set(name, image->width, image->height, std::move(rgba));
    return UiTextures::Find(name);
}

}  // namespace

struct UiBatch::Impl {
    GlProgram program{"ui", kVertex, kFragment};
    GLint screenUniform = -1;
    GLuint vao = 0, vbo = 0, ibo = 0, fontTexture = 0;
    // 0 until the first upload, which therefore allocates the texture.
    int fontTextureSize = 0;
    GlyphAtlas atlas{1024};
    std::vector<Vertex> vertices;
    GLuint picture = 0;        // the picture bound for the collected quads
    bool pictureUsed = false;  // by one of them
    std::unordered_map<std::string, PictureTexture> pictures;
    // Belongs to the caller of Begin and is written at each draw, so it must live until the last
    // Flush.
    RenderStats* stats = nullptr;

    Impl() {
        screenUniform = program.Uniform("u_screen");
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glGenBuffers(1, &ibo);
        // The vertex array object records this binding, so it has to be made while vao is bound;
        // Flush then gets the indices by binding vao alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        std::vector<std::uint16_t> indices;
        indices.reserve(kMaxQuads * 6);
        // Two triangles a quad, sharing the diagonal from corner 0 to corner 2: quad 1 gives 4, 5,
        // 6, 4, 6, 7. The pattern never changes, so it is uploaded once for the largest batch.
        for (int q = 0; q < kMaxQuads; ++q)
            for (int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(q * 4 + corner));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        auto attribute = [&](GLuint index, GLint size, GLenum type, bool normalized, std::size_t offset) {
            glEnableVertexAttribArray(index);
            // Also records the buffer bound to GL_ARRAY_BUFFER, so vbo must be bound by now.
            glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset));
        };
        attribute(0, 2, GL_FLOAT, false, offsetof(Vertex, x));
        attribute(1, 2, GL_FLOAT, false, offsetof(Vertex, u));
        attribute(2, 2, GL_FLOAT, false, offsetof(Vertex, localX));
        // Normalized: bytes 0 to 255 reach the shader as 0 to 1.
        attribute(3, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, rgba));
        attribute(4, 4, GL_FLOAT, false, offsetof(Vertex, shape));
        attribute(5, 4, GL_FLOAT, false, offsetof(Vertex, cut));
        // Unbound so that later index buffer bindings elsewhere do not end up in this object.
        glBindVertexArray(0);
        fontTexture = MakeTexture();
        if (program.Valid()) {
            // glUniform1i writes to the program in use. Unit 0 holds the glyph atlas and unit 1
            // the picture, as UploadAtlas and Flush bind them.
            program.Use();
            glUniform1i(program.Uniform("u_font"), 0);
            glUniform1i(program.Uniform("u_image"), 1);
        }
        vertices.reserve(4096);
    }

    ~Impl() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteTextures(1, &fontTexture);
        for (auto& [name, p] : pictures) glDeleteTextures(1, &p.id);
    }

    void UploadAtlas() {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        // The atlas has one byte per texel, so its rows need not start at multiples of four.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const int size = atlas.Size();
        // An atlas of another size needs new storage and goes up whole; otherwise only the rows
        // changed since the last upload do.
        if (fontTextureSize != size) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.Pixels());
            fontTextureSize = size;
        } else if (atlas.DirtyTop() < atlas.DirtyBottom()) {
            // Whole rows are sent, so the source is contiguous and starts DirtyTop() * size bytes
            // in.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, atlas.DirtyTop(), size, atlas.DirtyBottom() - atlas.DirtyTop(), GL_RED,
                            GL_UNSIGNED_BYTE, atlas.Pixels() + atlas.DirtyTop() * size);
        }
        atlas.MarkUploaded();
    }

    // Draws the collected quads and empties the list. Without a valid program the quads are
    // dropped, so the list does not grow from frame to frame.
    void Flush() {
        if (vertices.empty()) return;
        if (program.Valid()) {
            // Glyphs may have been added to the atlas since the last draw, and the quads collected
            // here may show them, so this has to precede the draw.
            UploadAtlas();
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, picture);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            // Replacing the whole store lets the driver hand out fresh memory instead of waiting
            // for draws that still read the old one.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                         GL_STREAM_DRAW);
            // Six indices for every four vertices: 3 quads are 12 vertices and 18 indices. The
            // null pointer is offset 0 in the bound index buffer.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
            if (stats) ++stats->drawCalls;
        }
        vertices.clear();
        pictureUsed = false;
    }

    // Corners in the order the indices expect: bottom-left, bottom-right, top-right, top-left.
    void Quad(const Rect& r, float u0, float v0, float u1, float v1, Vec2 centre, Color color, const float shape[4],
              const float cut[4]) {
        // Checked before adding, so an index never passes the 16-bit limit.
        if (vertices.size() / 4 >= static_cast<std::size_t>(kMaxQuads)) Flush();
        const Vertex base{0,
                          0,
                          0,
                          0,
                          0,
                          0,
                          {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)},
                          {shape[0], shape[1], shape[2], shape[3]},
                          {cut[0], cut[1], cut[2], cut[3]}};
        const float xs[] = {r.x, r.x + r.width, r.x + r.width, r.x};
        const float ys[] = {r.y, r.y, r.y + r.height, r.y + r.height};
        const float us[] = {u0, u1, u1, u0};
        const float vs[] = {v1, v1, v0, v0};  // texture rows run top down
        for (int i = 0; i < 4; ++i) {
            Vertex v = base;
            v.x = xs[i];
            v.y = ys[i];
            v.u = us[i];
            v.v = vs[i];
            v.localX = xs[i] - centre.x;
            v.localY = ys[i] - centre.y;
            vertices.push_back(v);
        }
    }

    // Adds a rounded box. The shader finds each pixel's signed distance to the edge, negative
    // inside, and turns it into coverage; a thickness above 0 keeps only a ring of that width
    // inside the edge.
    void Shape(const Rect& s, Color color, const ShapeCut& c, Mode mode) {
        if (c.fill <= 0 || s.width <= 0 || s.height <= 0 || color.a <= 0) return;
        // The antialiased edge reaches half a pixel beyond the shape, and a quad of the shape's
        // own size would cut it off.
        const float margin = 1;
        const Rect quad{s.x - margin, s.y - margin, s.width + 2 * margin, s.height + 2 * margin};
        const float hw = s.width * 0.5f, hh = s.height * 0.5f;
        // At most half the shorter side: a 40 x 20 shape asked for radius 50 gets 10, and its ends
        // become half circles.
        const float radius = std::clamp(c.radius, 0.0f, std::min(hw, hh));
        // A soft edge fades inside the shape: the solid core is the shape less the fade.
        const float soft = std::min(c.soft, std::min(hw, hh));
        // For a 40 x 20 shape with soft 4 the core's half size is 16 x 6. Along a straight side
        // the distance is 0 at the core and 4 at the shape's edge, where the fade reaches zero.
        const float shape[] = {hw - soft, hh - soft, std::max(0.0f, radius - soft), c.thickness};
        // A fill below 1 shows a sector that grows clockwise from the top: 0.25 leaves the upper
        // right quarter.
        const float cut[] = {static_cast<float>(mode), std::min(c.fill, 1.0f), soft, 0};
        // Carries the margin into texture coordinates so that 0 to 1 still spans the shape itself:
        // a width of 100 gives u from -0.01 to 1.01, and the overshoot is clamped to the picture's
        // edge.
        const float du = margin / s.width, dv = margin / s.height;
        Quad(quad, -du, -dv, 1 + du, 1 + dv, s.Center(), color, shape, cut);
    }

    // Binds the named picture for the next quad; false when there is none.
    bool UsePicture(std::string_view name) {
        const GLuint id = PictureFor(name);
        if (!id) return false;
        if (picture != id) {
            // Quads collected with another picture go first; shapes and glyphs mind no picture.
            if (pictureUsed) Flush();
            picture = id;
        }
        pictureUsed = true;
        return true;
    }

    // A picture quad turned by `degrees` about the shape's centre after scaling by `scale`; the
    // shader's edge works in the unturned frame, so local coordinates stay unturned.
    void TurnedShape(const Rect& s, float degrees, Vec2 scale, Color color) {
        // A zero scale would leave no area. A negative one mirrors the picture, which still draws
        // because Begin turns face culling off.
        if (s.width <= 0 || s.height <= 0 || color.a <= 0 || scale.x == 0 || scale.y == 0) return;
        if (vertices.size() / 4 >= static_cast<std::size_t>(kMaxQuads)) Flush();
        const float margin = 1, hw = s.width * 0.5f, hh = s.height * 0.5f;
        const float shape[] = {hw, hh, 0, 0};
        const float cut[] = {static_cast<float>(kPicture), 1, 0, 0};
        // With y upwards, positive degrees turn counter-clockwise.
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f, c = std::cos(radians),
                    sn = std::sin(radians);
        const Vec2 centre = s.Center();
        const float lx[] = {-hw - margin, hw + margin, hw + margin, -hw - margin};
        const float ly[] = {-hh - margin, -hh - margin, hh + margin, hh + margin};
        for (int i = 0; i < 4; ++i) {
            // Scaled first, then rotated; the other order would skew the picture when the two
            // scales differ.
            const float px = lx[i] * scale.x, py = ly[i] * scale.y;
            Vertex v{centre.x + px * c - py * sn,
                     centre.y + px * sn + py * c,
                     (lx[i] + hw) / s.width,
                     1 - (ly[i] + hh) / s.height,  // texture rows run top down
                     lx[i],
                     ly[i],
                     {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)},
                     {shape[0], shape[1], shape[2], shape[3]},
                     {cut[0], cut[1], cut[2], cut[3]}};
            vertices.push_back(v);
        }
    }

    // Returns the GL texture for a name, uploading it if its version changed. UiTextures is asked
    // first, so a picture set there hides a procedural one of the same name; a name found in
    // neither loses its texture and gives 0.
    GLuint PictureFor(std::string_view name) {
        const UiPicture* p = UiTextures::Find(name);
        if (!p) p = ProceduralPicture(name);
        auto it = pictures.find(std::string(name));
        if (!p) {
            if (it != pictures.end()) {
                glDeleteTextures(1, &it->second.id);
                pictures.erase(it);
            }
            return 0;
        }
        if (it == pictures.end())
            it = pictures.emplace(std::string(name), PictureTexture{MakeTexture(), 0, 0, 0}).first;
        PictureTexture& t = it->second;
        if (t.version != p->version) {
            // Unit 1 is the picture unit; Flush binds the batch's own picture there again before
            // it draws.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (t.width == p->width && t.height == p->height)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p->width, p->height, GL_RGBA, GL_UNSIGNED_BYTE, p->rgba.data());
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             p->rgba.data());
            t.version = p->version;
            t.width = p->width;
            t.height = p->height;
        }
        return t.id;
    }
};

UiBatch::UiBatch() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as std::unique_ptr needs to delete it.
UiBatch::~UiBatch() = default;

bool UiBatch::Valid() const { return impl_->program.Valid(); }
GlyphAtlas& UiBatch::Atlas() { return impl_->atlas; }

// Call before drawing: Flush sets neither the blending nor the program, so both must stay as set
// here until the last Flush. The former GL state is not put back.
void UiBatch::Begin(int width, int height, RenderStats& stats) {
    impl_->stats = &stats;
    if (!Valid()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the shader gives premultiplied colour
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    impl_->program.Use();
    glUniform2f(impl_->screenUniform, static_cast<float>(width), static_cast<float>(height));
}

void UiBatch::Shape(const Rect& shape, Color color, const ShapeCut& cut) { impl_->Shape(shape, color, cut, kShape); }

// False means that nothing was added, so the caller can draw something else in its place.
bool UiBatch::Picture(std::string_view name, const Rect& shape, Color color, const ShapeCut& cut) {
    if (!impl_->UsePicture(name)) return false;
    impl_->Shape(shape, color, cut, kPicture);
    return true;
}

bool UiBatch::TurnedPicture(std::string_view name, const Rect& shape, float degrees, Vec2 scale, Color color) {
    if (!impl_->UsePicture(name)) return false;
    impl_->TurnedShape(shape, degrees, scale, color);
    return true;
}

// Adds a glyph one texel to a pixel. It needs no margin, since its coverage, soft edges included,
// comes from the atlas.
void UiBatch::Glyph(float left, float top, const GlyphAtlas::Slot& slot, Color color) {
    if (slot.box.width <= 0 || slot.box.height <= 0) return;
    // Texels to texture coordinates: in an atlas of 1024, a slot at x = 512 starts at u = 0.5.
    const float inv = 1.0f / static_cast<float>(impl_->atlas.Size());
    const float w = static_cast<float>(slot.box.width), h = static_cast<float>(slot.box.height);
    // Rects start at the bottom, so the glyph's height is taken off its top.
    const Rect r{left, top - h, w, h};
    const float shape[] = {0, 0, 0, 0};
    const float cut[] = {static_cast<float>(kGlyph), 1, 0, 0};
    impl_->Quad(r, static_cast<float>(slot.x) * inv, static_cast<float>(slot.y) * inv,
                static_cast<float>(slot.x) * inv + w * inv, static_cast<float>(slot.y) * inv + h * inv, r.Center(),
                color, shape, cut);
}

// Needed after the last quad of a frame: until then the rest is only collected, not drawn.
void UiBatch::Flush() { impl_->Flush(); }

}  // namespace st
