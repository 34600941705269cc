/*
 * Keeps a table of named textures in which an index stands for a texture: Find turns a name into
 * an index, and Ready turns the index into an entry, uploading its image if the entry has no
 * texture yet. The constructor enters each recipe with texture id 0, the mark of "not uploaded",
 * so only the white texture is made at once. The table does not change size afterwards, so indices
 * and returned references stay good.
 */
#include "render/TextureLibrary.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "runtime/Debug.h"

namespace st {

namespace {
// Takes the image so as to let it go before the mipmaps are made, which take memory of their own.
GLuint Upload(TextureImage image) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    // A full mip chain down to 1 x 1: a larger side of 256 has bit width 9, for the levels 256,
    // 128 and so on to 1.
    const int levels = std::bit_width(static_cast<unsigned>(std::max(image.width, image.height)));
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, image.width, image.height, image.layers);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, image.width, image.height, image.layers, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.rgba.data());
    image = {};
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return id;
}

GLint GlWrap(WrapMode mode) {
    switch (mode) {
        case WrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case WrapMode::Mirror: return GL_MIRRORED_REPEAT;
        case WrapMode::Repeat: break;
    }
    return GL_REPEAT;
}
}  // namespace

TextureLibrary::TextureLibrary() {
    // Must come first, since Find answers 0 for a miss. TextureImage fills its bytes with 255,
    // hence white.
    entries_.push_back({"", Upload(TextureImage(1, 1, 1)), {}});
    for (const TextureRecipe& recipe : ProceduralTextures())
        entries_.push_back({std::string(recipe.name), 0, recipe.look});
    glGenSamplers(3, samplers_);
    for (WrapMode mode : {WrapMode::Repeat, WrapMode::Clamp, WrapMode::Mirror}) {
        // The enum value picks the slot, as it does in Sampler().
        const GLuint s = samplers_[static_cast<int>(mode)];
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GlWrap(mode));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GlWrap(mode));
    }
}

TextureLibrary::~TextureLibrary() {
    for (const Entry& e : entries_)
        if (e.texture) glDeleteTextures(1, &e.texture);
    glDeleteSamplers(3, samplers_);
}

const TextureLibrary::Entry& TextureLibrary::Ready(int index) {
    Entry& e = entries_[static_cast<std::size_t>(index)];
    // The image is let go once on the GPU: a CPU copy of every texture would double their memory.
    if (!e.texture)
        if (auto image = TakeProceduralImage(e.name)) e.texture = Upload(std::move(*image));
    return e;
}

int TextureLibrary::Find(std::string_view name) {
    if (name.empty()) return 0;
    for (std::size_t i = 1; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end()) {
        unknown_.emplace_back(name);
        Debug::Log("Renderer: no texture \"" + std::string(name) + "\"; drawn in its material's colour");
    }
    return 0;
}

}  // namespace st
