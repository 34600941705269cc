#pragma once
// The procedural textures on the GPU, each a 2D array with mipmaps, made when the library is;
// and one sampler per wrap mode, so a material's wrap mode applies to its draws alone. Needs
// the GL context current for its whole life.
#include <string>
#include <string_view>
#include <vector>

#include "render/Gl.h"
#include "render/ProceduralTextures.h"
#include "runtime/MeshRenderer.h"

namespace st {

class TextureLibrary {
public:
    struct Entry {
        std::string name;
        GLuint texture = 0;
        SurfaceLook look;
    };

    TextureLibrary();
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    /// Index of the texture of that name; 0, the plain white texture that leaves a material's
    /// colour as it is, for an empty name or one with no recipe (logged once).
    int Find(std::string_view name);
    const Entry& At(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    GLuint Sampler(WrapMode mode) const { return samplers_[static_cast<int>(mode)]; }

private:
    std::vector<Entry> entries_;
    std::vector<std::string> unknown_;
    GLuint samplers_[3] = {};
};

}  // namespace st
