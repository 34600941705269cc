/*
 * Maps mode names to seatings and seatings to the names of their sides. TurnLabel and WinnerLabel
 * share Label and differ only in the word for the computer.
 */
#include "match/Seating.h"

namespace st {

namespace {
// Labels are returned by reference, so they live at namespace scope and not in the functions.
const std::string kNone;
const std::string kPlayer1 = "PLAYER1", kPlayer2 = "PLAYER2";
const std::string kPlayer = "PLAYER", kComputerPlaying = "AI", kComputerWon = "IA";
const std::string kYou = "YOU", kOpponent = "OPPONENT";

bool HasRemote(const Seating& seating) {
    return seating.sides == 2 && (seating.seats[0] == SeatKind::Remote || seating.seats[1] == SeatKind::Remote);
}

const std::string& Label(const Seating& seating, int side, const std::string& computer) {
    if (seating.sides != 2 || side < 0 || side > 1) return kNone;
    // A remote seat decides first: every seat that is not remote is then "YOU", whatever its kind.
    if (HasRemote(seating)) return seating.seats[static_cast<std::size_t>(side)] == SeatKind::Remote ? kOpponent : kYou;
    if (!seating.HasComputer()) return side == 0 ? kPlayer1 : kPlayer2;
    return seating.seats[static_cast<std::size_t>(side)] == SeatKind::Computer ? computer : kPlayer;
}
}  // namespace

Seating Seating::ForMode(std::string_view mode) {
    if (mode == "solo") return Solo();
    if (mode == "pvp") return Pvp();
    if (mode == "pva") return Pva();
    if (mode == "online") return Pvp();  // the peer's side is made remote by the game
    // Sides stay 0 here, so both label functions give the empty name.
    return {};
}

const std::string& TurnLabel(const Seating& seating, int side) { return Label(seating, side, kComputerPlaying); }
const std::string& WinnerLabel(const Seating& seating, int side) { return Label(seating, side, kComputerWon); }

}  // namespace st
