#include "app/StickPoses.h"

#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "runtime/World.h"
#include "scene/GamePages.h"

namespace st {

std::vector<StickPose> StickPoses(const World& world) {
    std::vector<StickPose> poses;
    const GamePages* pages = GamePages::Of(world);
    const GamePage* page = pages ? pages->classic.Get() : nullptr;
    GameObject* tower = page ? page->Tower.Get() : nullptr;
    if (!tower) return poses;
    for (const StickBehaviour* stick : tower->GetComponentsInChildren<StickBehaviour>()) {
        const Transform& t = stick->gameObject().transform();
        poses.push_back({t.Position(), t.Rotation()});
    }
    return poses;
}

}  // namespace st
