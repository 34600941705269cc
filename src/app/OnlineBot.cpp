/*
 * Steers online play through the stages of the OnlineView, one step per Feed call. The first call
 * that finds an OnlinePlay asks for a game; later calls act on the stage, and waiting_ is kept as
 * the text that Waiting gives out. One counter, wait_, times the pauses both after a failure and
 * after a game, and only the Playing stage resets it.
 */
#include "app/OnlineBot.h"

#include "netplay/OnlinePlay.h"
#include "runtime/Debug.h"
#include "scene/GamePages.h"

namespace st {

const char* OnlineBot::Waiting() const { return waiting_; }

void OnlineBot::Feed(World& world) {
    if (done_) return;
    const GamePages* pages = GamePages::Of(world);
    OnlinePlay* online = pages ? pages->online.Get() : nullptr;
    if (!online) return;
    const OnlineView& view = online->View();
    if (!asked_) {
        asked_ = true;
        if (options_.room.empty())
            online->QuickMatch();
        else
            online->JoinRoom(options_.room);
        waiting_ = "an opponent";
        return;
    }
    switch (view.stage) {
        case OnlineStage::Off:
        case OnlineStage::Failed:
        case OnlineStage::Lost:
        case OnlineStage::Idle:
            // A person reads the line, then goes home.
            if (wait_++ < 60) return;
            // The first 60 calls in these stages just return; the next one gives up.
            Debug::Log("online player: " + (view.line.empty() ? std::string("no game") : view.line) + "; stopping");
            online->LeaveToHome();
            done_ = true;
            return;
        case OnlineStage::Searching:
        case OnlineStage::Waiting: waiting_ = "an opponent"; return;
        case OnlineStage::Playing:
            waiting_ = view.myTurn ? "a stick it can take" : "the opponent's turn";
            rematchAsked_ = false;
            wait_ = 0;
            return;
        case OnlineStage::Over:
            // Playing left wait_ at 0, so only the first call after a game counts it. With games =
            // 2, the first game's end makes 1 and leads to a rematch, the second makes 2 and the
            // player leaves.
            if (!rematchAsked_ && wait_ == 0) ++gamesEnded_;
            if (wait_++ < 60) return;  // the popup is read first
            if (gamesEnded_ >= options_.games || view.opponentLeft) {
                online->LeaveToHome();
                done_ = true;
                return;
            }
            if (!rematchAsked_) {
                // Asked once per game; rematchAsked_ stays set until the next game is under way.
                online->Rematch();
                rematchAsked_ = true;
            }
            waiting_ = "the opponent's rematch";
            return;
    }
}

}  // namespace st
