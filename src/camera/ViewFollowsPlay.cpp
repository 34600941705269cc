/*
 * Takes a target rise from the first active page that gives a height, then eases the view's Rise
 * towards it.
 */
#include "camera/ViewFollowsPlay.h"

#include <cmath>
#include <optional>

#include "core/IGamePage.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

void ViewFollowsPlay::Update() {
    OrbitView* view = View.Get();
    if (!view) return;
    float target = 0;
    for (const Ref<Component>& page : Pages) {
        const auto* game = dynamic_cast<const IGamePage*>(page.Get());
        if (!game || !page->gameObject().ActiveInHierarchy()) continue;
        if (const std::optional<float> height = game->ViewHeight()) {
            target = *height - view->Pivot.y;
            break;
        }
    }
    // Frame-rate independent: the same share of the gap closes each second.
    const float keep = std::pow(1 - Rate, world().DeltaTime());
    // With Rate 0.95, half a second keeps about 0.22 of the gap and a full second 0.05.
    const float rise = target + (view->Rise - target) * keep;
    // Landing exactly on the target lets OrbitView skip unchanged poses.
    view->Rise = std::fabs(rise - target) < 1e-3f ? target : rise;
}

}  // namespace st
