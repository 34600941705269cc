#include "render/SceneRenderer.h"

#include "render/Gl.h"
#include "runtime/World.h"

namespace st {

struct SceneRenderer::Impl {};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(const World&, int, int, RenderStats&) {}

}  // namespace st
