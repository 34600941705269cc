#pragma once
// The 3D pass: the live mesh renderers seen from the main camera, lit and shaded per pixel with
// their materials, rounded edges and the shade of their neighbours, a soft contact shadow under
// what stands on the table, and the room behind them all.
#include <memory>

#include "render/RenderStats.h"

namespace st {

class World;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// The room behind the scene, from the main camera's background colour, over the whole of the
    /// bound framebuffer: drawn first, before anything that stands in front of it.
    void DrawBackdrop(const World& world, int width, int height);
    /// Into the bound framebuffer of `width` x `height` pixels, cleared by the caller.
    void Draw(const World& world, int width, int height, RenderStats& stats);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
