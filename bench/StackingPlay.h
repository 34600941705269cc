#pragma once
// Plays the stacking games perfectly, straight on their pages, to grow a stack of a given size.
#include "app/GameSession.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/InfiniteTowerStickBehaviour.h"
#include "stacking/StackTowerGamePage.h"
#include "stacking/StackTowerStickBehaviour.h"

namespace st::bench {

template <class Page>
Page& PageOf(st::GameSession& session, const char* path) {
    return *session.runtime().world().Find(path)->GetComponent<Page>();
}

// Each stick stopped exactly over the one below: kept whole, so the stack never narrows.
inline void KeepSticks(st::GameSession& session, int count) {
    auto& page = PageOf<st::StackTowerGamePage>(session, "Canvas/StackTowerGamePage");
    for (int i = 0; i < count; ++i) {
        st::GameObject& stick = *page._currentStick;
        const auto* behaviour = stick.GetComponent<st::StackTowerStickBehaviour>();
        const st::GameObject* below = page._previousStick.Get();
        st::Vec3 at = stick.transform().LocalPosition();
        const st::Vec3 p = below ? below->transform().LocalPosition() : st::Vec3{};
        (behaviour->side == 1 ? at.z : at.x) = behaviour->side == 1 ? p.z : p.x;
        stick.transform().SetLocalPosition(at);
        page.Tap();
        session.Frame();
    }
    for (int i = 0; i < 120; ++i) session.Frame();  // the glide ends, the last overhang is gone
}

// Each stick dropped square on its slot, so the tower stands; then all of them come to rest.
inline void DropSticks(st::GameSession& session, int count) {
    auto& page = PageOf<st::InfiniteTowerGamePage>(session, "Canvas/InfiniteTowerGamePage");
    for (int i = 0; i < count; ++i) {
        st::GameObject& stick = *page._currentStick;
        const auto* behaviour = stick.GetComponent<st::InfiniteTowerStickBehaviour>();
        const st::Vec2 c = st::InfiniteTowerStickBehaviour::SlotCentre(behaviour->side, behaviour->rowPosition);
        const st::Vec3 at = stick.transform().Position();
        stick.transform().SetPosition({c.x, at.y, c.y});
        page.Tap();
        for (int f = 0; f < 20; ++f) session.Frame();
    }
    for (int i = 0; i < 600; ++i) session.Frame();
}

}  // namespace st::bench
