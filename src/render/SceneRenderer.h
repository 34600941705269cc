#pragma once
// The 3D pass: the live mesh renderers seen from the main camera, lit and shaded, with their
// materials, and a soft contact shadow under what stands on the table.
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

    /// Into the bound framebuffer of `width` x `height` pixels, cleared by the caller.
    void Draw(const World& world, int width, int height, RenderStats& stats);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
