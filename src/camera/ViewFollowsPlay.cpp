#include "camera/ViewFollowsPlay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/IGamePage.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

void ViewFollowsPlay::Update() {
    OrbitView* view = View.Get();
    if (!view) return;
    float rise = 0, pullback = 1;
    for (const Ref<Component>& page : Pages) {
        const auto* game = dynamic_cast<const IGamePage*>(page.Get());
        if (!game || !page->gameObject().ActiveInHierarchy()) continue;
        if (const std::optional<float> height = game->ViewHeight()) {
            rise = *height - view->Pivot.y;
            break;
        }
        if (const std::optional<IGamePage::GrowingTower> tower = game->ViewTower()) {
            // Drawn back from its foot, the tower keeps its foot where it shows and shrinks toward it.
            pullback = std::max(1.0f, tower->height / std::max(FramedHeight, 1e-3f));
            if (pullback > 1) view->PullbackCentre = tower->foot;
            break;
        }
    }
    // Frame-rate independent: the same share of the gap closes each second.
    const float keep = std::pow(1 - Rate, world().UnscaledDeltaTime());
    const auto ease = [keep](float now, float target, float close) {
        const float next = target + (now - target) * keep;
        return std::fabs(next - target) < close ? target : next;
    };
    view->Rise = ease(view->Rise, rise, 1e-3f);
    view->Pullback = ease(view->Pullback, pullback, 1e-4f);
}

}  // namespace st
