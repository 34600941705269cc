/*
 * Gathers the world position and rotation of the sticks from the game pages that exist into one
 * flat list. A page, tower or stack that is absent adds nothing, so the list may be empty.
 */
#include "app/StickPoses.h"

#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "runtime/MeshRenderer.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/StackTowerGamePage.h"

namespace st {

namespace {
// Goes by renderers, not stick behaviours, so a drawn piece counts even if it has no behaviour.
void AddPieces(const GameObject* stack, std::vector<StickPose>& poses) {
    if (!stack) return;
    for (const MeshRenderer* piece : stack->GetComponentsInChildren<MeshRenderer>()) {
        const Transform& t = piece->gameObject().transform();
        poses.push_back({t.Position(), t.Rotation()});
    }
}
}  // namespace

std::vector<StickPose> StickPoses(const World& world) {
    std::vector<StickPose> poses;
    const GamePages* pages = GamePages::Of(world);
    if (!pages) return poses;
    const GamePage* page = pages->classic.Get();
    if (const GameObject* tower = page ? page->Tower.Get() : nullptr)
        for (const StickBehaviour* stick : tower->GetComponentsInChildren<StickBehaviour>()) {
            const Transform& t = stick->gameObject().transform();
            poses.push_back({t.Position(), t.Rotation()});
        }
    // Keep this order: an entry is stored with no mark of its game, so only its place in the list
    // tells where it came from.
    if (const StackTowerGamePage* stack = pages->stack.Get()) AddPieces(stack->_stack.Get(), poses);
    if (const InfiniteTowerGamePage* infinite = pages->infinite.Get()) AddPieces(infinite->_stack.Get(), poses);
    return poses;
}

}  // namespace st
