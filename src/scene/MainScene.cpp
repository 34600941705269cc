#include "scene/MainScene.h"

#include "camera/ARCamera.h"
#include "classic/PinchToZoom.h"
#include "classic/SwipeToRotateV2.h"
#include "classic/SwipeToTranslate.h"
#include "core/TrelkaContext.h"
#include "runtime/SceneRegistry.h"
#include "runtime/World.h"
#include "scene/CameraRigsBuilder.h"
#include "scene/ClassicBuilder.h"
#include "scene/PagesBuilder.h"

namespace st {

void BuildMainScene(World& world, const SceneConfig& config) {
    auto& context = world.CreateObject("TrelkaContext");
    context.AddComponent<TrelkaContext>().ApiKey = config.accounts.analyticsApiKey;

    ARCamera& cameras = BuildCameraRigs(world);
    BuildTable(world);
    GameObject& stick = BuildStickTemplate(world);
    GameObject& tower = BuildTowerTemplate(world, stick);

    Component* ads = config.buildAds ? config.buildAds(world) : nullptr;
    BuildPages(world, tower, stick, &cameras, ads);

    // The gestures orbit and zoom the camera rig about the table's centre instead of moving the
    // tower: the player sees the same turn, and no body of the standing tower is disturbed.
    GameObject& gestures = world.CreateObject("TowerGestures");
    gestures.AddComponent<SwipeToRotateV2>().Construction = cameras.gameObject();
    gestures.AddComponent<SwipeToTranslate>().Construction = cameras.gameObject();
    gestures.AddComponent<PinchToZoom>().Construction = cameras.gameObject();
}

void RegisterMainScene(const SceneConfig& config) {
    SceneRegistry::Register(kMainScene, [config](World& world) { BuildMainScene(world, config); });
}

}  // namespace st
