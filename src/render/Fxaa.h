#pragma once
// Smooths the edges of a drawn frame by its picture alone (fast approximate anti-aliasing): where
// the brightness steps, the pixel is blended along the edge it finds. One full-screen pass of nine
// lookups, whatever the scene holds; on a software rasteriser that is far cheaper than shading
// every pixel's samples, which multisampling costs there.
#include "render/Gl.h"
#include "render/GlProgram.h"

namespace st {

class Fxaa {
public:
    Fxaa();
    ~Fxaa();
    Fxaa(const Fxaa&) = delete;
    Fxaa& operator=(const Fxaa&) = delete;

    /// Draws `frame` (a texture of `width` x `height`, filtered linearly), smoothed, over the whole
    /// of the bound framebuffer.
    void Draw(GLuint frame, int width, int height);

private:
    GlProgram program_;
    GLuint vao_ = 0;  // none of its own: the corners come from the vertex's number
};

}  // namespace st
