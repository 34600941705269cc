/*
 * Shows either the search line or the room's code, depending on whether Play's view has a code
 * yet, and turns the ring.
 */
#include "netplay/OnlineWaitingPage.h"

#include <cmath>

#include "netplay/OnlinePlay.h"
#include "runtime/World.h"

namespace st {

std::string OnlineWaitingPage::Spaced(const std::string& code) {
    std::string out;
    for (const char c : code) {
        // No space goes before the first letter: "AB12" becomes "A B 1 2".
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

void OnlineWaitingPage::Show() {
    const std::string code = Play ? Play->View().code : std::string();
    if (Finding) Finding->SetActive(code.empty());
    if (Room) Room->SetActive(!code.empty());
    if (Code) Code->text = Spaced(code);
    if (FindingText) FindingText->text = searching_;
}

void OnlineWaitingPage::Update() {
    Show();
    // Real time: the page goes round the same whatever the game's time scale.
    turn_ = std::fmod(turn_ + world().UnscaledDeltaTime() / kTurnSeconds, 1.0f);
    // Fills, then empties: 0.5 at a quarter round, 1 at half, 0.5 at three quarters.
    if (Spinner) Spinner->fillAmount = turn_ < 0.5f ? 2 * turn_ : 2 - 2 * turn_;
}

}  // namespace st
