/*
 * Keeps the rules and state of a match: Check judges a move without changing anything, Apply
 * records that the side to move has acted, StickGone scores or ends the game, and PlaceOnTop hands
 * out the next slot. Collapse names the winner from turn_ and acted_, so HandOver, which changes
 * both, must come after the turn is settled.
 */
#include "match/ClassicMatch.h"

namespace st {

// Slot 0 is the middle; 1 and 2 lie on opposite ends of a diagonal, which is mirrored between even
// and odd rows. The slot must be 0 to 2.
ClassicMatch::Placement ClassicMatch::SlotFor(int row, int slot) {
    const bool even = row % 2 == 0;
    static constexpr float kEven[3][2] = {{0, 0}, {1, 1}, {-1, -1}};
    static constexpr float kOdd[3][2] = {{0, 0}, {-1, 1}, {1, -1}};
    const auto& xz = even ? kEven[slot] : kOdd[slot];
    const float y = static_cast<float>(row + 4) * kRowHeight;
    return {row, slot, {xz[0], y, xz[1]}, even ? 45.0f : -45.0f};
}

void ClassicMatch::Start(const Seating& seating, int firstSide) {
    topRow_ = kStartRows - 1;
    // Counts as full, so the first PlaceOnTop opens row kStartRows.
    onTopRow_ = 3;
    over_ = false;
    winner_.reset();
    seating_ = seating;
    if (seating.sides == 1) score_ = 0;
    turn_ = seating.sides == 2 ? (firstSide & 1) : 0;
}

Refusal ClassicMatch::Check(int side, const Move& move) const {
    if (move.stick < 0 || move.stick >= StickCount()) return Refusal::NoSuchStick;
    if (side < 0 || side >= (seating_.sides == 2 ? 2 : 1)) return Refusal::NotYourTurn;
    // Moves other than Take pass even when it isn't this side's turn.
    if (move.kind != MoveKind::Take) return Refusal::None;
    if (side != turn_) return Refusal::NotYourTurn;
    const int row = RowOf(move.stick);
    if (row == topRow_) return Refusal::TopRow;
    if (row == 0) return Refusal::BottomRow;
    return Refusal::None;
}

Refusal ClassicMatch::Apply(int side, const Move& move) {
    const Refusal why = Check(side, move);
    if (why != Refusal::None) return why;
    if (move.kind != MoveKind::Release && side == turn_) acted_ = true;
    return Refusal::None;
}

ClassicMatch::Gone ClassicMatch::StickGone(bool taken, bool inTower) {
    if (over_) return Gone::Ignored;
    // A stick that goes without being taken ends the game, whatever inTower says.
    if (!taken) {
        Collapse();
        return Gone::Collapse;
    }
    if (!inTower) return Gone::Ignored;
    score_ += 1;
    return Gone::Scored;
}

void ClassicMatch::Collapse() {
    over_ = true;
    if (seating_.sides == 2) winner_ = WinnerOf(turn_, acted_);
}

ClassicMatch::Placement ClassicMatch::PlaceOnTop() {
    if (onTopRow_ > 2) {
        topRow_ += 1;
        onTopRow_ = 0;
    }
    return SlotFor(topRow_, onTopRow_++);
}

void ClassicMatch::HandOver() {
    if (seating_.sides == 2) turn_ = 1 - turn_;
    acted_ = false;
}

}  // namespace st
