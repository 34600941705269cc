#pragma once
// The OpenGL entry points: through libepoxy on the desktop (an ES 3.0 or a 3.3 core context),
// through the browser's WebGL 2 under Emscripten. Shaders are GLSL ES 3.00 either way.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
