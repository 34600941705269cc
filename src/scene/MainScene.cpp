#include "scene/MainScene.h"

#include "core/TrelkaContext.h"
#include "platform/Camera.h"
#include "platform/SceneRegistry.h"
#include "platform/World.h"

namespace st {

void BuildMainScene(World& world, const SceneConfig& config) {
    auto& camera = world.CreateObject("Main Camera");
    camera.AddComponent<Camera>();

    auto& context = world.CreateObject("TrelkaContext");
    context.AddComponent<TrelkaContext>().ApiKey = config.accounts.analyticsApiKey;
}

void RegisterMainScene(const SceneConfig& config) {
    SceneRegistry::Register(kMainScene, [config](World& world) { BuildMainScene(world, config); });
}

}  // namespace st
