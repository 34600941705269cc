#pragma once
// The state and rules of one classic tower game, with no scene: who plays each side, whose turn
// it is and whether that side has acted, the score, the top row, game over and the winner. The
// page feeds it what happens in the scene (moves, sticks gone, a stick put on top landing) and
// draws what it says. A plain value: copy it, compare it, write it out (ClassicMatchFormat).
#include <optional>

#include "match/Move.h"
#include "match/Seating.h"
#include "runtime/Math.h"

namespace st {

class ClassicMatch {
public:
    /// Rows 0 to 15 stand when a game starts; the tower lists its sticks row by row, three to a
    /// row from row 0, and every stick put on top is appended.
    static constexpr int kStartRows = 16;
    static constexpr float kRowHeight = 0.75f;

    /// Where a stick goes in the tower's own frame: a slot of a row, turned by `yaw` degrees.
    struct Placement {
        int row = 0;
        int slot = 0;
        Vec3 position{};
        float yaw = 0;
    };
    /// Slot `slot` (0 to 2) of row `row`: rows of even number lie at +45 degrees, odd ones at -45.
    static Placement SlotFor(int row, int slot);
    static constexpr int RowOf(int stick) { return stick / 3; }
    /// The winner of a two-sided game that ends now: the side that had acted made the tower fall,
    /// and a side that had not acted yet wins.
    static constexpr int WinnerOf(int sideToPlay, bool acted) { return acted ? 1 - sideToPlay : sideToPlay; }

    /// A new game with a fresh tower, `firstSide` to play first (0 alone). The score starts at 0 only for one
    /// side alone (two sides are told apart by the winner, not the score); whether the side to
    /// play has acted is not reset but carries over from the last game.
    void Start(const Seating& seating, int firstSide = 0);

    const Seating& Seats() const { return seating_; }
    /// 0 alone; the side whose turn it is when two take turns.
    int SideToPlay() const { return turn_; }
    SeatKind SeatToPlay() const { return seating_.seats[static_cast<std::size_t>(turn_)]; }
    bool Acted() const { return acted_; }
    int Score() const { return score_; }
    bool Over() const { return over_; }
    /// The side that won a two-sided game once it is over.
    std::optional<int> Winner() const { return winner_; }
    int TopRow() const { return topRow_; }
    /// Sticks of the top row, 1 to 3; at 3 the next stick opens a new row.
    int SticksOnTopRow() const { return onTopRow_; }
    int StickCount() const { return 3 * topRow_ + onTopRow_; }

    /// Whether `side` may play `move` now. A take needs the side to play and a stick neither on
    /// the top row nor on row 0; a drag or a release goes on with a stick already held, whoever's
    /// turn it is now. A game over refuses nothing: its sticks can still be played with.
    Refusal Check(int side, const Move& move) const;
    /// Check, then play: a take or a drag by the side to play marks that side as having acted.
    Refusal Apply(int side, const Move& move);

    enum class Gone { Ignored, Collapse, Scored };
    /// A stick has left the tower for good (reached the table or fell below it). One nobody took
    /// ends the game; a taken one scores, unless it was counted already (no longer in the
    /// tower's list). After a game over nothing counts.
    Gone StickGone(bool taken, bool inTower);
    /// Ends the game now; a two-sided game gets its winner.
    void Collapse();
    /// The place of the next stick put on top, which the match now counts as standing.
    Placement PlaceOnTop();
    /// The stick put on top has landed: the turn passes to the other side, who has not acted.
    void HandOver();

    bool operator==(const ClassicMatch&) const = default;

private:
    friend class ClassicMatchFormat;

    Seating seating_ = Seating::Solo();
    int turn_ = 0;
    bool acted_ = false;
    int score_ = 0;
    bool over_ = false;
    std::optional<int> winner_;
    int topRow_ = kStartRows - 1;
    int onTopRow_ = 3;
};

}  // namespace st
