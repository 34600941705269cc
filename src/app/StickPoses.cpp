/*
 * Finds the classic page, follows it to its current tower and copies each stick's position and
 * rotation in the order the tower's children are returned; a missing page or tower gives an empty
 * list.
 */
#include "app/StickPoses.h"

#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "runtime/World.h"

namespace st {

std::vector<StickPose> StickPoses(const World& world) {
    std::vector<StickPose> poses;
    GameObject* pageObject = world.Find("Canvas/GamePage");
    const GamePage* page = pageObject ? pageObject->GetComponent<GamePage>() : nullptr;
    GameObject* tower = page ? page->Tower.Get() : nullptr;
    if (!tower) return poses;
    for (const StickBehaviour* stick : tower->GetComponentsInChildren<StickBehaviour>()) {
        const Transform& t = stick->gameObject().transform();
        poses.push_back({t.Position(), t.Rotation()});
    }
    return poses;
}

}  // namespace st
