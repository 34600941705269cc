#pragma once
// What a frame cost the renderer, for the developer overlay and the benchmarks.

namespace st {

struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;  // mesh renderers drawn
    int uiElements = 0;
};

}  // namespace st
