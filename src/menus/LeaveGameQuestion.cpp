/*
 * Stops the world's time while the question shows and gives it back in OnDisable, which both
 * answers reach by hiding the object.
 */
#include "menus/LeaveGameQuestion.h"

#include "core/IGamePage.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

bool LeaveGameQuestion::Asking() const { return gameObject().ActiveSelf(); }

bool LeaveGameQuestion::GameUnderWay() const {
    if (UnderWay) return UnderWay();
    const auto* page = dynamic_cast<const IGamePage*>(Page.Get());
    return page && !page->IsGameOver() && page->Score() > 0;
}

void LeaveGameQuestion::Ask() {
    if (!GameUnderWay()) return onLeave.Invoke(*this, "Leave");
    // Asking twice would save the stopped time scale, 0, as the one to restore, and the game would
    // stay frozen.
    if (Asking()) return;
    if (!StandsStill || StandsStill()) {
        timeScaleBefore_ = world().timeScale;
        world().timeScale = 0;
        paused_ = true;
    }
    gameObject().SetActive(true);
}

void LeaveGameQuestion::Leave() {
    gameObject().SetActive(false);
    onLeave.Invoke(*this, "Leave");
}

void LeaveGameQuestion::Stay() { gameObject().SetActive(false); }

// However the question goes (an answer, or its page hidden under it), the game's time runs again.
void LeaveGameQuestion::OnDisable() {
    // When the game ran on, nothing was saved, so the time scale is left alone.
    if (!paused_) return;
    paused_ = false;
    world().timeScale = timeScaleBefore_;
}

}  // namespace st
