#include "scene/MainScene.h"

#include "ads/AdPresenter.h"
#include "camera/ARCamera.h"
#include "camera/OrbitView.h"
#include "camera/ViewFollowsPlay.h"
#include "classic/GamePage.h"
#include "classic/PinchToZoom.h"
#include "classic/SwipeToRotateV2.h"
#include "classic/SwipeToTranslate.h"
#include "core/TrelkaContext.h"
#include "runtime/SceneRegistry.h"
#include "runtime/World.h"
#include "scene/AdScreensBuilder.h"
#include "scene/BoardsBuilder.h"
#include "scene/CameraRigsBuilder.h"
#include "scene/CameraVideoBuilder.h"
#include "scene/ClassicBuilder.h"
#include "scene/FadeBuilder.h"
#include "scene/FeedbackBuilder.h"
#include "scene/OnlineBuilder.h"
#include "scene/PagesBuilder.h"
#include "scene/PromoBuilder.h"

namespace st {

void BuildMainScene(World& world, const SceneConfig& config) {
    auto& context = world.CreateObject("TrelkaContext");
    context.AddComponent<TrelkaContext>().ApiKey = config.accounts.analyticsApiKey;

    ARCamera& cameras = BuildCameraRigs(world);
    BuildCameraVideo(world);
    BuildTable(world);
    GameObject& stick = BuildStickTemplate(world);
    GameObject& tower = BuildTowerTemplate(world, stick);

    Component* ads = config.buildAds ? config.buildAds(world) : nullptr;
    const PageRefs pages = BuildPages(world, tower, stick, &cameras, ads);
    BuildFeedback(world, pages);
    BuildBoards(world, pages, config.boardServer, config.boardRecording);
    BuildOnline(world, pages, config.onlineServer);
    BuildPromo(world, *pages.canvas, config.promoEndpoint);
    if (GameObject* presenter = world.Find("AdPresenter"))
        if (auto* p = presenter->GetComponent<AdPresenter>()) BuildAdScreens(world, *pages.canvas, *p);
    BuildFade(world);

    // The gestures act on a control object that the view follows, within limits, about a point
    // above the table: the view turns, tilts, pans and zooms while no body of the tower is
    // touched, and a new game levels the view so that its tower stands on the table.
    // On the control itself, so that a turn pivots about it and never moves it.
    GameObject& control = world.CreateObject("ViewControl");
    control.AddComponent<SwipeToRotateV2>().Construction = control;
    auto& translate = control.AddComponent<SwipeToTranslate>();
    translate.Construction = control;
    translate.TranslateSpeed = 0.1f;  // 100 pixels of two-finger move pan the view by one unit
    control.AddComponent<PinchToZoom>().Construction = control;
    // Made after the gestures, so the view follows them in the same frame, and after what raises it.
    auto& follow = cameras.gameObject().AddComponent<ViewFollowsPlay>();
    auto& view = cameras.gameObject().AddComponent<OrbitView>();
    view.Control = control;
    view.Pivot = ViewPivot();
    follow.View = view;
    follow.Pages = {pages.stack, pages.infinite, pages.game};
    follow.FramedHeight = kFramedTowerHeight;
}

void RegisterMainScene(const SceneConfig& config) {
    SceneRegistry::Register(kMainScene, [config](World& world) { BuildMainScene(world, config); });
}

}  // namespace st
