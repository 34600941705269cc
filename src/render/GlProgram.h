#pragma once
// A linked GLSL ES 3.00 program. The same sources run on an ES 3.0 context, on a desktop 3.3
// core one (where "#version 300 es" becomes "#version 330 core"), and on WebGL 2.
#include <string>
#include <string_view>

#include "render/Gl.h"

namespace st {

class GlProgram {
public:
    GlProgram() = default;
    /// Sources without a #version line. A failure writes the compiler's log to the debug log
    /// and leaves the program empty (Valid() false): it then draws nothing.
    GlProgram(std::string_view name, std::string_view vertex, std::string_view fragment);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Valid() const { return id_ != 0; }
    GLuint Id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    /// -1 when the program has no such uniform.
    GLint Uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

private:
    GLuint id_ = 0;
};

}  // namespace st
