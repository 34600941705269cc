#include "render/UiRenderer.h"

#include "render/Gl.h"
#include "runtime/Overlay.h"
#include "runtime/World.h"

namespace st {

struct UiRenderer::Impl {};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

void UiRenderer::Draw(const World&, int, int, RenderStats&) {}
void UiRenderer::DrawOverlay(const Overlay&, int, int, RenderStats&) {}
void UiRenderer::DrawDebugText(const std::string&, int, int, RenderStats&) {}

}  // namespace st
