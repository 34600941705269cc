/*
 * Collects a room code from keypad or keyboard into one string and hands it to the online play
 * when complete. Typed keys pass through CodeLetter, so the string holds only capitals from
 * kLetters and at most kLength of them. Show redraws slots and line from that state.
 */
#include "netplay/JoinCodePage.h"

#include "netplay/OnlinePlay.h"
#include "netplay/OnlineWaitingPage.h"
#include "runtime/Input.h"
#include "runtime/World.h"
#include "ui/Shake.h"

namespace st {

// 'b' gives 'B'; 'i' becomes 'I', which kLetters lacks, so it gives 0.
char JoinCodePage::CodeLetter(char key) {
    const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
    return kLetters.find(upper) == std::string_view::npos ? 0 : upper;
}

void JoinCodePage::Clear() {
    code_.clear();
    note_.clear();
    Show();
}

void JoinCodePage::Type(char key) {
    const char letter = CodeLetter(key);
    if (!letter || code_.size() >= kLength) return;
    code_ += letter;
    note_.clear();
    Show();
}

void JoinCodePage::Erase() {
    if (code_.empty()) return;
    code_.pop_back();
    Show();
}

// The code is kept after joining, so a failed search can be followed by a correction.
void JoinCodePage::Submit() {
    if (code_.size() < kLength) {
        note_ = kShort;
        if (JoinButton)
            if (auto* shake = JoinButton->GetComponent<Shake>()) shake->Play();
        Show();
        return;
    }
    note_.clear();
    if (Play) Play->JoinRoom(code_);
    if (Waiting) Waiting->Searching(OnlineWaitingPage::kJoining);
    Show();
}

void JoinCodePage::TakeKeys(std::string_view keys) {
    for (const char key : keys) {
        if (key == '\b')
            Erase();
        else if (key == '\r')
            Submit();
        else
            Type(key);
    }
}

void JoinCodePage::Update() {
    TakeKeys(world().input().Typed());
    Show();
}

void JoinCodePage::Show() {
    // With "ABC" typed, the first three slots hold letters, the fourth the "_" cursor, and the
    // rest are blank.
    for (std::size_t i = 0; i < Slots.size(); ++i)
        if (Text* slot = Slots[i].Get())
            slot->text = i < code_.size() ? std::string(1, code_[i]) : i == code_.size() ? "_" : "";
    if (!Line) return;
    const OnlineView* view = Play ? &Play->View() : nullptr;
    const bool failed = view && (view->stage == OnlineStage::Failed || view->stage == OnlineStage::Off);
    // The page's own note goes first; the online play's line appears only in the stages Failed and
    // Off.
    Line->text = !note_.empty() ? note_ : failed ? view->line : std::string();
}

}  // namespace st
