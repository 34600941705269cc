#pragma once
// Who plays the sides of a classic game, and what the game calls each side. A mode is a seating:
// "solo" one seat on this screen, "pvp" two seats on this screen taking turns, "pva" this
// screen against the computer, "online" two seats of which the game makes one a peer's.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace st {

enum class SeatKind : std::uint8_t { Local, Computer, Remote };

struct Seating {
    int sides = 0;  // 1 alone, 2 taking turns; 0 for a mode the classic game does not know
    std::array<SeatKind, 2> seats{SeatKind::Local, SeatKind::Local};

    static constexpr Seating Solo() { return {1, {SeatKind::Local, SeatKind::Local}}; }
    static constexpr Seating Pvp() { return {2, {SeatKind::Local, SeatKind::Local}}; }
    static constexpr Seating Pva() { return {2, {SeatKind::Local, SeatKind::Computer}}; }
    /// The seating of a mode as the home page names it; sides 0 for any other name.
    static Seating ForMode(std::string_view mode);

    bool HasComputer() const {
        return sides == 2 && (seats[0] == SeatKind::Computer || seats[1] == SeatKind::Computer);
    }
    constexpr bool operator==(const Seating&) const = default;
};

/// A side's name while it plays: "PLAYER1" and "PLAYER2", "PLAYER" and "AI" against the
/// computer, "YOU" and "OPPONENT" against a peer; empty when a side plays alone.
const std::string& TurnLabel(const Seating& seating, int side);
/// The winner's name on the final popup, where the computer is "IA".
const std::string& WinnerLabel(const Seating& seating, int side);

}  // namespace st
