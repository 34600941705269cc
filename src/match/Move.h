#pragma once
// One step of a player on the classic tower: take stick i of the tower's list, drag it to a
// point in the tower's own frame, let it go. Whoever plays a side (this screen, the computer, a
// peer) speaks only in moves, so a move can be checked, recorded and sent alike.
#include <cstdint>
#include <string_view>

#include "runtime/Math.h"

namespace st {

enum class MoveKind : std::uint8_t { Take, Drag, Release };

struct Move {
    MoveKind kind = MoveKind::Take;
    int stick = 0;  // index in the tower's list of sticks
    Vec3 point{};   // Drag: where the stick's middle goes, in the tower's frame

    static constexpr Move Take(int stick) { return {MoveKind::Take, stick, {}}; }
    static constexpr Move Drag(int stick, Vec3 point) { return {MoveKind::Drag, stick, point}; }
    static constexpr Move Release(int stick) { return {MoveKind::Release, stick, {}}; }
    constexpr bool operator==(const Move&) const = default;
};

/// Why a match turned a move down; None when it took it.
enum class Refusal : std::uint8_t { None, NoSuchStick, StickGone, NotYourTurn, TopRow, BottomRow };

/// One line saying why, for the debug log and for a peer.
std::string_view RefusalText(Refusal why);

}  // namespace st
