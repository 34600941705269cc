#pragma once
// What HOME asks while a game is under way: "Leave this game?". LEAVE goes the page's own way
// home (onLeave, set in the scene, which logs the page's home event); KEEP PLAYING goes back to
// the game, which stands still while the question shows (unless the scene says it runs on).
// With no game under way, HOME goes home at once.
#include <functional>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "ui/ClickEvent.h"

namespace st {

class LeaveGameQuestion : public ComponentT<LeaveGameQuestion> {
public:
    static constexpr const char* kQuestion = "Leave this game?";

    // Set in the scene.
    /// A component offering the game page the question is about.
    Ref<Component> Page;
    /// Whether the game has got somewhere, so that leaving loses it; none: the page's game is
    /// not over and has a score above 0.
    std::function<bool()> UnderWay;
    /// Whether the game stands still while the question shows; none: it does. A game whose clock
    /// is another machine's runs on.
    std::function<bool()> StandsStill;
    ClickEvent onLeave;

    /// HOME's control: asks, or goes home when there is nothing to lose.
    void Ask();
    void Leave();
    void Stay();
    bool Asking() const;
    bool GameUnderWay() const;
    void OnDisable() override;

private:
    float timeScaleBefore_ = 1;
    bool paused_ = false;
};

}  // namespace st
