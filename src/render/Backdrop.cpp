/*
 * Covers the viewport with one triangle drawn without vertex buffers, its fragment shader fed the
 * background colour and the viewport's size.
 */
#include "render/Backdrop.h"

#include <string>

#include "render/SceneShaders.h"

namespace st {

Backdrop::Backdrop()
    : program_("backdrop", scene_shaders::kBackdropVertex,
               std::string(scene_shaders::kBackdrop) + scene_shaders::kBackdropFragment) {
    glGenVertexArrays(1, &vao_);
}

Backdrop::~Backdrop() { glDeleteVertexArrays(1, &vao_); }

void Backdrop::Draw(Color background, int width, int height) {
    if (!program_.Valid()) return;
    program_.Use();
    glUniform3f(program_.Uniform("uBackground"), background.r, background.g, background.b);
    glUniform2f(program_.Uniform("uViewport"), static_cast<float>(width), static_cast<float>(height));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // The depth mask also governs glClear: left off, the next depth clear would do nothing. Depth
    // testing and blending stay disabled on return.
    glDepthMask(GL_TRUE);
    glUseProgram(0);
}

}  // namespace st
