/*
 * Compiles and links a vertex and a fragment source into a GL program and owns its id. The id is
 * kept only if both shaders compile and the link succeeds; 0 stands for no program, and the
 * destructor and the moves rely on that.
 */
#include "render/GlProgram.h"

#include <utility>

#include "runtime/Debug.h"

namespace st {

namespace {
// epoxy asks the current context which kind it is, so one must exist by now.
std::string VersionLine() {
#if defined(__EMSCRIPTEN__)
    return "#version 300 es\n";
#else
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
#endif
}

GLuint Compile(std::string_view name, GLenum type, std::string_view body) {
    // GLSL wants the version line first. Three lines go in front, so line n of the body is n + 3
    // in the compiler's log.
    const std::string source = VersionLine() + "precision highp float;\nprecision highp int;\n" + std::string(body);
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Debug::Log("Shader " + std::string(name) + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + log);
    glDeleteShader(shader);
    return 0;
}
}  // namespace

GlProgram::GlProgram(std::string_view name, std::string_view vertex, std::string_view fragment) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    if (vs && fs) {
        id_ = glCreateProgram();
        glAttachShader(id_, vs);
        glAttachShader(id_, fs);
        glLinkProgram(id_);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id_, sizeof log, nullptr, log);
            Debug::Log("Shader " + std::string(name) + " does not link: " + log);
            glDeleteProgram(id_);
            id_ = 0;
        }
    }
    // A shader attached to a program is merely marked here and goes when the program does.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// The source is left with 0, so that the id is not deleted twice.
GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

}  // namespace st
