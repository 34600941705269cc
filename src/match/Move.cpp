/*
 * Gives each refusal a fixed line of text.
 */
#include "match/Move.h"

namespace st {

std::string_view RefusalText(Refusal why) {
    switch (why) {
        case Refusal::None: return "taken";
        case Refusal::NoSuchStick: return "the tower has no such stick";
        case Refusal::StickGone: return "that stick is gone";
        case Refusal::NotYourTurn: return "it is the other side's turn";
        case Refusal::TopRow: return "sticks of the top row cannot be taken";
        case Refusal::BottomRow: return "sticks of the bottom row cannot be taken";
    }
    // Reached only by a value outside the enum, such as one cast from an unchecked byte.
    return "unknown refusal";
}

}  // namespace st
