#pragma once
// Who plays one side of the classic page's match: this screen's player (LocalSeat), the computer
// (ComputerSeat), later a peer on another machine. A seat yields moves for its side; the page
// checks each against the match and plays it in the scene.
#include "match/Seating.h"

namespace st {

class GamePage;

class Seat {
public:
    virtual ~Seat() = default;
    virtual SeatKind Kind() const = 0;
    /// The turn has just passed to `side`, this seat's.
    virtual void TurnBegins(GamePage& /*page*/, int /*side*/) {}
};

}  // namespace st
