#pragma once
// The computer's side: when its turn begins it waits a moment, picks a stick (ComputerChoice),
// takes it, greys it and pushes it out of the tower in twelve steps, each a drag. It does not end
// its turn: the stick it pushed out is put on top and hands the turn back when it lands. Its
// routine runs on the page, so it stops when the page is hidden.
#include "classic/Seat.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace st {

class ComputerSeat final : public Seat {
public:
    static constexpr Color kPushedColor{0.7f, 0.7f, 0.7f, 1.0f};

    SeatKind Kind() const override { return SeatKind::Computer; }
    void TurnBegins(GamePage& page, int side) override;

private:
    static Routine Play(GamePage& page, int side);
};

}  // namespace st
