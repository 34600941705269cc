/*
 * Draws the result of a finished game from the online play's view, redone on each Update so that a
 * rematch request or the opponent's leaving shows while the popup is up.
 */
#include "netplay/OnlineOverPopup.h"

#include "netplay/OnlinePlay.h"

namespace st {

const char* OnlineOverPopup::TitleOf(const OnlineView& view) {
    // Tested first, since iWon is false without a winner and would read as a loss.
    if (view.noWinner) return kNoWinner;
    return view.iWon ? kWin : kLose;
}

// The first match wins: leaving outranks both rematch requests, and this side's own request
// outranks the opponent's.
std::string OnlineOverPopup::StatusOf(const OnlineView& view) {
    // The reason line may say it already ("the opponent left").
    if (view.opponentLeft) return view.line.find(kOpponentLeft) == std::string::npos ? kOpponentLeft : "";
    if (view.rematchAsked) return kWaiting;
    if (view.opponentAskedRematch) return kOpponentAsks;
    return {};
}

void OnlineOverPopup::Update() {
    if (!Play) return;
    const OnlineView& view = Play->View();
    if (Title) Title->text = TitleOf(view);
    if (Line) Line->text = view.line;
    if (Tally)
        Tally->text = "SCORE " + std::to_string(view.myScore) + " \u2013 " + std::to_string(view.opponentScore) +
                      "   \u00b7   WINS " + std::to_string(view.myWins) + " \u2013 " +
                      std::to_string(view.opponentWins);
    if (Status) Status->text = StatusOf(view);
    // No rematch with nobody to play it, or once asked.
    if (RematchButton) RematchButton->SetActive(!view.opponentLeft && !view.rematchAsked && !view.noWinner);
}

}  // namespace st
