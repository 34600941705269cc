/*
 * Draws the online play's view as the game's top band, refreshed on each Update and keeping no
 * state of its own between frames. Both sides go through the same helper, which differs only in
 * the parts and values it is given.
 */
#include "netplay/OnlineHud.h"

#include "netplay/OnlinePlay.h"
#include "netplay/TurnClockRing.h"

namespace st {

std::string OnlineHud::LinkText(const OnlineView& view) {
    // Once the game is over or lost its popup says what matters.
    if (view.stage != OnlineStage::Playing) return {};
    switch (view.link) {
        case OnlineLink::Good: return {};
        case OnlineLink::Reconnecting: return kReconnecting;
        case OnlineLink::OpponentAway:
            return std::string(kOpponentAway) + "  \u00b7  " + std::to_string(view.opponentSeconds) + " s";
    }
    return {};
}

void OnlineHud::Side(Image* pill, Text* label, Text* score, int value, bool toPlay) const {
    if (pill) pill->color = toPlay ? lit : unlit;
    if (label) label->color = toPlay ? litText : unlitText;
    if (score) {
        score->color = toPlay ? litText : unlitText;
        score->text = std::to_string(value);
    }
}

void OnlineHud::Update() {
    if (!Play) return;
    const OnlineView& view = Play->View();
    const bool playing = view.stage == OnlineStage::Playing;
    Side(MinePill.Get(), MineLabel.Get(), MineScore.Get(), view.myScore, playing && view.myTurn);
    // `playing` is tested for both sides: with !myTurn alone, the opponent would be lit after the
    // game ended.
    Side(TheirsPill.Get(), TheirsLabel.Get(), TheirsScore.Get(), view.opponentScore, playing && !view.myTurn);
    if (Clock) Clock->Show(view.clockSeconds, view.clockTotalSeconds);
    // The dot follows the link in whatever stage, unlike the line beside it.
    if (LinkDot) LinkDot->color = view.link == OnlineLink::Good ? good : trouble;
    if (LinkLine) LinkLine->text = LinkText(view);
}

}  // namespace st
