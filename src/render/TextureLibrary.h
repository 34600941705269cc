#pragma once
// The procedural textures on the GPU, each a 2D array with mipmaps, and one sampler per wrap
// mode, so a material's wrap mode applies to its draws alone. Each is uploaded when first drawn,
// its image made then if no prefetch has made it, and not kept after. Needs the GL context
// current for its whole life.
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
    /// The entry at `index`, its texture on the GPU: waits for its image if still being made.
    const Entry& Ready(int index);
    GLuint Sampler(WrapMode mode) const { return samplers_[static_cast<int>(mode)]; }

private:
    std::vector<Entry> entries_;
    std::vector<std::string> unknown_;
    GLuint samplers_[3] = {};
};

}  // namespace st
