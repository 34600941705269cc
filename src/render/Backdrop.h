#pragma once
// The room behind the scene: the camera's background colour as a wall with depth, lighter
// behind the tower, darker towards the floor and the corners. The lit pass fades far things into
// the same colours (SceneShaders.h's kBackdrop), so nothing shows an edge against it.
#include "render/Gl.h"
#include "render/GlProgram.h"
#include "runtime/Math.h"

namespace st {

class Backdrop {
public:
    Backdrop();
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    /// Fills the bound framebuffer of `width` x `height` pixels, leaving its depth as it is.
    void Draw(Color background, int width, int height);

private:
    GlProgram program_;
    GLuint vao_ = 0;  // none of its own: the corners come from the vertex's number
};

}  // namespace st
