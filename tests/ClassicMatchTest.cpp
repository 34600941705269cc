// The classic game's rules with no scene: tables of states and moves, the computer's choice, and
// the match's written form.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "match/ClassicMatch.h"
#include "match/ClassicMatchFormat.h"
#include "match/ComputerChoice.h"
#include "runtime/Random.h"

namespace st::test {
namespace {

// Plays ClassicMatch through its own calls and compares what it reports with tables of expected
// results. A full turn is a take passed to Apply, StickGone when that stick leaves the tower,
// PlaceOnTop for its new place, then HandOver; a stick that goes without being taken ends the
// game. Matches are used as plain values: a test copies one, plays the copy and can compare it
// with the original. Sticks are numbered row by row, three to a row, so index / 3 is the row. The
// later tests give ComputerChoice standing sticks and positions, then encode matches, damage or
// forge their bytes and check which error Decode reports.
ClassicMatch Started(const Seating& seating) {
    ClassicMatch m;
    m.Start(seating);
    return m;
}

// A stick of row 5 the side to play takes, lets go of, and takes again; all played for side 0.
constexpr int kRow5 = 3 * 5 + 1;

TEST(ClassicMatch, NewGameBySeating) {
    // A finished pvp game with a score and its last side having acted, then a new game.
    ClassicMatch before = Started(Seating::Pvp());
    ASSERT_EQ(before.Apply(0, Move::Take(kRow5)), Refusal::None);
    // The stick was taken and still counted in the tower, so this scores the one point that the
    // two-sided cases below expect to keep.
    before.StickGone(true, true);
    before.PlaceOnTop();
    before.HandOver();
    // Side 1 must act after the hand-over, because HandOver clears the acted mark that the cases
    // below expect to find still set.
    before.Apply(1, Move::Take(kRow5 + 3));
    before.StickGone(false, true);
    ASSERT_TRUE(before.Over());

    struct Case {
        const char* mode;
        int sides;
        int score;  // two sides keep counting: only a game alone starts from 0
    } cases[] = {{"solo", 1, 0}, {"pvp", 2, 1}, {"pva", 2, 1}, {"stack_tower", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each mode starts from its own copy of the finished game, so no case sees what an earlier
        // Start reset.
        ClassicMatch m = before;
        m.Start(Seating::ForMode(c.mode));
        EXPECT_EQ(m.Seats().sides, c.sides);
        EXPECT_EQ(m.Score(), c.score);
        EXPECT_EQ(m.SideToPlay(), 0);
        EXPECT_TRUE(m.Acted()) << "whether the side to play acted is not touched by a new game";
        EXPECT_FALSE(m.Over());
        EXPECT_FALSE(m.Winner());
        // Rows count from 0, so 16 full rows of three give top row 15 and 48 sticks.
        EXPECT_EQ(m.TopRow(), 15);
        EXPECT_EQ(m.StickCount(), 48);
    }
}

// Check and Apply must give the same answer for the same move. The turn is enforced for a take
// only: a drag or release from the side that has just played still goes through, so a stick held
// while the turn passes can be let go. The index is checked for every kind of move, and the end of
// the game refuses nothing by itself.
TEST(ClassicMatch, MovesAcceptedAndRefused) {
    ClassicMatch pva = Started(Seating::Pva());
    ClassicMatch computersTurn = pva;
    computersTurn.HandOver();
    ClassicMatch grown = Started(Seating::Solo());
    grown.PlaceOnTop();  // row 16 opens: row 15 may now be taken, row 16 not
    ClassicMatch over = Started(Seating::Solo());
    over.Collapse();

    struct Case {
        const char* what;
        // A reference, so the matches above must stay unchanged while the table is in use; moves
        // are therefore played on a copy.
        const ClassicMatch& match;
        int side;
        Move move;
        Refusal expected;
    } cases[] = {
        {"a middle row", pva, 0, Move::Take(kRow5), Refusal::None},
        {"row 0", pva, 0, Move::Take(2), Refusal::BottomRow},
        {"the top row", pva, 0, Move::Take(45), Refusal::TopRow},
        {"the other side's turn", pva, 1, Move::Take(kRow5), Refusal::NotYourTurn},
        {"the player during the computer's turn", computersTurn, 0, Move::Take(kRow5), Refusal::NotYourTurn},
        {"the computer in its turn", computersTurn, 1, Move::Take(kRow5), Refusal::None},
        {"a side that does not play", pva, 2, Move::Take(kRow5), Refusal::NotYourTurn},
        {"a second side alone", grown, 1, Move::Take(kRow5), Refusal::NotYourTurn},
        {"before the list", pva, 0, Move::Take(-1), Refusal::NoSuchStick},
        {"past the list", pva, 0, Move::Take(48), Refusal::NoSuchStick},
        {"past the list, dragged", pva, 0, Move::Drag(48, {}), Refusal::NoSuchStick},
        {"a hold going on after the turn passed", computersTurn, 0, Move::Drag(kRow5, {1, 2, 3}), Refusal::None},
        {"a release after the turn passed", computersTurn, 0, Move::Release(kRow5), Refusal::None},
        {"the old top row under a new one", grown, 0, Move::Take(45), Refusal::None},
        {"the new top row", grown, 0, Move::Take(48), Refusal::TopRow},
        {"a stick after game over", over, 0, Move::Take(kRow5), Refusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.match.Check(c.side, c.move), c.expected);
        ClassicMatch played = c.match;
        EXPECT_EQ(played.Apply(c.side, c.move), c.expected);
        if (c.expected != Refusal::None) {
            EXPECT_EQ(played, c.match) << "a refused move changes nothing";
        }
    }
    for (Refusal why :
         {Refusal::NoSuchStick, Refusal::StickGone, Refusal::NotYourTurn, Refusal::TopRow, Refusal::BottomRow})
        EXPECT_FALSE(RefusalText(why).empty());
}

// Acted records that the side to play has begun its turn, which later decides who wins when the
// tower falls. A take or a drag sets it, a release does not, and a drag by the side not playing
// leaves it alone.
TEST(ClassicMatch, TheSideToPlayActsByTakingOrPushing) {
    struct Case {
        const char* what;
        int side;
        Move move;
        bool acted;
    } cases[] = {
        {"a take", 0, Move::Take(kRow5), true},
        {"a push", 0, Move::Drag(kRow5, {0, 6, 2}), true},
        {"a release", 0, Move::Release(kRow5), false},
        {"the other side's drag of a stick it still holds", 1, Move::Drag(kRow5, {0, 6, 2}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClassicMatch m = Started(Seating::Pvp());
        m.Apply(c.side, c.move);
        EXPECT_EQ(m.Acted(), c.acted);
    }
}

TEST(ClassicMatch, TurnsPassWhenTheStickPutOnTopLands) {
    struct Case {
        Seating seating;
        std::vector<int> sides;  // side to play after each hand-over
    } cases[] = {
        {Seating::Solo(), {0, 0, 0}},
        {Seating::Pvp(), {1, 0, 1}},
        {Seating::Pva(), {1, 0, 1}},
    };
    // HandOver steps to the next side and wraps round: with two sides 0 gives 1 and 1 gives 0,
    // while a side alone stays 0.
    for (const Case& c : cases) {
        ClassicMatch m = Started(c.seating);
        for (int expected : c.sides) {
            // The take sets the acted mark first; without it the check after HandOver would pass
            // even if nothing were cleared.
            m.Apply(m.SideToPlay(), Move::Take(kRow5));
            m.HandOver();
            EXPECT_EQ(m.SideToPlay(), expected);
            EXPECT_FALSE(m.Acted()) << "a turn begins unstarted";
        }
    }
    ClassicMatch pva = Started(Seating::Pva());
    EXPECT_EQ(pva.SeatToPlay(), SeatKind::Local);
    pva.HandOver();
    EXPECT_EQ(pva.SeatToPlay(), SeatKind::Computer);
}

// If the side to play had acted, the fall is its doing and the other side wins; if it had not, it
// wins itself. So side 1 having acted gives side 0 the game, and side 1 not having acted gives it
// to side 1. The turn label and the winner label write the computer differently, so each has its
// own column.
TEST(ClassicMatch, WinnerAndNames) {
    // Who had to play and whether that side had acted, when the tower fell.
    struct Case {
        const char* mode;
        bool acted;
        int sideToPlay;
        const char* playing;
        const char* winner;
    } cases[] = {
        {"pvp", true, 0, "PLAYER1", "PLAYER2"},  {"pvp", true, 1, "PLAYER2", "PLAYER1"},
        {"pvp", false, 0, "PLAYER1", "PLAYER1"}, {"pvp", false, 1, "PLAYER2", "PLAYER2"},
        {"pva", true, 0, "PLAYER", "IA"},        {"pva", true, 1, "AI", "PLAYER"},
        {"pva", false, 0, "PLAYER", "PLAYER"},   {"pva", false, 1, "AI", "IA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " acted " << c.acted << " side " << c.sideToPlay);
        const Seating seating = Seating::ForMode(c.mode);
        ClassicMatch m = Started(seating);
        // The hand-over has to come before the move, since it would wipe the acted mark the case
        // asks for.
        if (c.sideToPlay == 1) m.HandOver();
        if (c.acted) m.Apply(c.sideToPlay, Move::Take(kRow5));
        EXPECT_EQ(TurnLabel(seating, m.SideToPlay()), c.playing);
        EXPECT_EQ(m.StickGone(false, true), ClassicMatch::Gone::Collapse);
        // Stops the test here when there is no winner, because the next line dereferences it.
        ASSERT_TRUE(m.Winner());
        EXPECT_EQ(WinnerLabel(seating, *m.Winner()), c.winner);
    }
    ClassicMatch solo = Started(Seating::Solo());
    solo.Collapse();
    EXPECT_TRUE(solo.Over());
    EXPECT_FALSE(solo.Winner()) << "a game alone has a score, not a winner";
    EXPECT_EQ(TurnLabel(Seating::Solo(), 0), "");
}

// StickGone decides from two facts, whether the stick was taken and whether it was still in the
// tower. Only taken and in the tower scores; not taken but in the tower brings the game down. A
// repeated notice must be ignored or one stick would count twice.
TEST(ClassicMatch, SticksGone) {
    struct Case {
        const char* what;
        bool over, taken, inTower;
        ClassicMatch::Gone expected;
        int score;
    } cases[] = {
        {"a taken stick", false, true, true, ClassicMatch::Gone::Scored, 1},
        {"a second notice of it", false, true, false, ClassicMatch::Gone::Ignored, 0},
        {"a stick nobody took", false, false, true, ClassicMatch::Gone::Collapse, 0},
        {"anything after game over", true, true, true, ClassicMatch::Gone::Ignored, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClassicMatch m = Started(Seating::Solo());
        if (c.over) m.Collapse();
        EXPECT_EQ(m.StickGone(c.taken, c.inTower), c.expected);
        EXPECT_EQ(m.Score(), c.score);
        EXPECT_EQ(m.Over(), c.over || c.expected == ClassicMatch::Gone::Collapse);
    }
}

// Rows alternate between a yaw of 45 and -45, so each lies across the one below. Slot 0 is the
// middle, and slots 1 and 2 lie on opposite sides of it along the row's diagonal.
TEST(ClassicMatch, SticksPutOnTopFillRowsOfThree) {
    struct Case {
        int row, slot;
        float x, z, yaw;
    } cases[] = {
        {16, 0, 0, 0, 45},   {16, 1, 1, 1, 45},   {16, 2, -1, -1, 45}, {17, 0, 0, 0, -45},
        {17, 1, -1, 1, -45}, {17, 2, 1, -1, -45}, {18, 0, 0, 0, 45},
    };
    ClassicMatch m = Started(Seating::Solo());
    int count = 48;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " slot " << c.slot);
        const ClassicMatch::Placement at = m.PlaceOnTop();
        EXPECT_EQ(at.row, c.row);
        EXPECT_EQ(at.slot, c.slot);
        // Height is (row + 4) * 0.75, so row 16 is at 15 and row 17 at 15.75. These values are
        // exact in a float, which is why plain equality works here.
        EXPECT_EQ(at.position, (Vec3{c.x, static_cast<float>(c.row + 4) * 0.75f, c.z}));
        EXPECT_EQ(at.yaw, c.yaw);
        EXPECT_EQ(m.TopRow(), c.row);
        // The increment happens here, so the next line can use count - 1 as the new stick's index:
        // 48 / 3 is row 16 for the first.
        EXPECT_EQ(m.StickCount(), ++count) << "the tower's list grows by the stick";
        EXPECT_EQ(ClassicMatch::RowOf(count - 1), c.row);
    }
    EXPECT_EQ(ClassicMatch::SlotFor(16, 0).position, (Vec3{0, 15, 0})) << "the first stick put on top";
}

// The computer may pick from rows 1 to 14, and there only indices not divisible by three: 14 rows
// of two, 28 in all. Entries that no longer stand are left out.
TEST(ComputerChoice, PicksOnlyAllowedStandingEntries) {
    std::vector<std::uint8_t> standing(48, 1);
    // With these two emptied the lowest allowed index is 7, as 6 is divisible by three. It also
    // leaves nothing to pick among the first seven entries, which the short list below relies on.
    standing[4] = standing[5] = 0;  // taken out earlier
    std::set<int> seen;
    Random random(3);
    // 5000 draws over 26 indices come to about 190 each if spread evenly, so an index that never
    // shows up points to a fault in the choice rather than to chance.
    for (int i = 0; i < 5000; ++i) {
        const int index = ComputerChoice::PickStick(standing, random);
        ASSERT_GE(index, 7);
        ASSERT_LE(index, 44);
        ASSERT_NE(index % 3, 0);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 26u) << "every other allowed position comes up (28 less the two emptied)";

    // Nothing allowed: a short list, or every allowed entry emptied. No hang, no pick.
    EXPECT_EQ(ComputerChoice::PickStick(std::span(standing).first(7), random), -1);
    // Rows 0 and 15 and the indices divisible by three keep standing, so -1 also shows that the
    // pick does not fall back on a forbidden stick.
    for (int i = 3; i < 45; ++i)
        if (i % 3 != 0) standing[static_cast<std::size_t>(i)] = 0;
    EXPECT_EQ(ComputerChoice::PickStick(standing, random), -1);
}

// The direction is the stick's x and z scaled to length 1, with height dropped: (3, 4) / 5 gives
// (0.6, 0.8). The yaw then turns it about the vertical, so 90 degrees gives (0.8, -0.6), and no
// yaw counts as 0. A stick on the axis has no direction, and must give zero rather than a division
// by zero.
TEST(ComputerChoice, PushesOutFromTheAxisTurnedWithTheView) {
    struct Case {
        Vec3 stick;
        std::optional<float> yaw;
        Vec3 expected;
    } cases[] = {
        {{3, 7, 4}, 0.0f, {0.6f, 0, 0.8f}},
        {{3, 7, 4}, std::nullopt, {0.6f, 0, 0.8f}},
        {{3, 7, 4}, 90.0f, {0.8f, 0, -0.6f}},
        {{0, 9, 0}, 30.0f, {0, 0, 0}},  // on the axis: not moved at all
    };
    for (const Case& c : cases) {
        const Vec3 d = ComputerChoice::PushDirection(c.stick, c.yaw);
        EXPECT_NEAR(d.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(d.z, c.expected.z, 1e-5f);
    }
}

// States a game reaches, each written and read back whole.
std::vector<ClassicMatch> ReachedStates() {
    // Covers fresh games, one under way, one over with a winner, a tall tower, one over without a
    // winner and a game with no sides. Each push_back stores a copy, so the same match can be
    // played on and stored again.
    std::vector<ClassicMatch> states{Started(Seating::Solo()), Started(Seating::Pvp()), Started(Seating::Pva())};
    ClassicMatch pvp = Started(Seating::Pvp());
    pvp.Apply(0, Move::Take(kRow5));
    pvp.StickGone(true, true);
    pvp.PlaceOnTop();
    pvp.HandOver();
    pvp.Apply(1, Move::Take(kRow5 + 1));
    states.push_back(pvp);
    pvp.Collapse();
    states.push_back(pvp);
    ClassicMatch tall = Started(Seating::Solo());
    // 700 rounds take the score past what one byte holds. The tower then lists 748 sticks, the
    // last at index 747, which is row 249 with a single stick on it.
    for (int i = 0; i < 700; ++i) {
        tall.StickGone(true, true);
        tall.PlaceOnTop();
    }
    states.push_back(tall);
    tall.Collapse();
    states.push_back(tall);
    states.push_back(Started(Seating::ForMode("stack_tower")));
    return states;
}

TEST(ClassicMatchFormat, ReadsBackWhatItWrote) {
    const std::vector<ClassicMatch> states = ReachedStates();
    std::set<std::vector<std::uint8_t>> written;
    for (const ClassicMatch& m : states) {
        const std::vector<std::uint8_t> bytes = ClassicMatchFormat::Encode(m);
        ASSERT_EQ(bytes.size(), ClassicMatchFormat::kSize);
        ClassicMatchFormat::Error why{};
        // The reason is passed out even on success, so that the checks below can see it is None as
        // well as that a match came back.
        const std::optional<ClassicMatch> read = ClassicMatchFormat::Decode(bytes, &why);
        ASSERT_TRUE(read) << ClassicMatchFormat::ErrorText(why);
        EXPECT_EQ(why, ClassicMatchFormat::Error::None);
        EXPECT_EQ(*read, m);
        written.insert(bytes);
    }
    EXPECT_EQ(written.size(), states.size()) << "different states are written differently";
}

// The standard CRC-32, worked out here apart from the format's own.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
    // Works bit by bit, lowest bit first, from all ones and with the result inverted at the end.
    // It shares no code with the format, so a mistake there cannot cancel itself out here.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

// `match` written with one byte changed and its checksum made good again.
std::vector<std::uint8_t> Forged(const ClassicMatch& match, std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = ClassicMatchFormat::Encode(match);
    // `at` must lie before the last four bytes, because the checksum written below overwrites
    // those.
    bytes[at] = value;
    const std::uint32_t crc = Crc32(bytes.data(), bytes.size() - 4);
    // The checksum is stored lowest byte first: 0xCBF43926 would be written as 26 39 F4 CB.
    for (std::size_t i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return bytes;
}

// Returns the reason Decode gives and checks that it agrees with the result: a match if and only
// if the reason is None. As `why` starts at None, a refusal that forgot to set a reason fails
// here.
ClassicMatchFormat::Error ReadError(const std::vector<std::uint8_t>& bytes) {
    ClassicMatchFormat::Error why = ClassicMatchFormat::Error::None;
    const bool read = ClassicMatchFormat::Decode(bytes, &why).has_value();
    EXPECT_EQ(read, why == ClassicMatchFormat::Error::None);
    return why;
}

// Fixes the order of Decode's checks. The foreign and later records keep their old checksum, yet
// must be reported as foreign or later, so the leading mark and the version are judged before the
// checksum. The version also comes before the exact length, or the longer record would be called
// WrongSize.
TEST(ClassicMatchFormat, RefusesShortLongForeignAndLaterRecords) {
    using Error = ClassicMatchFormat::Error;
    const std::vector<std::uint8_t> good = ClassicMatchFormat::Encode(Started(Seating::Pvp()));
    std::vector<std::uint8_t> longer = good, foreign = good, later = good;
    longer.push_back(0);
    foreign[0] = 'X';
    later[4] = ClassicMatchFormat::kVersion + 1;
    later.resize(40);  // a later version may well be longer
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Error expected;
    } cases[] = {
        {"whole", good, Error::None},
        {"empty", {}, Error::WrongSize},
        {"no version", {good.begin(), good.begin() + 4}, Error::WrongSize},
        {"cut short", {good.begin(), good.end() - 1}, Error::WrongSize},
        {"too long", longer, Error::WrongSize},
        {"another record", foreign, Error::NotAMatch},
        {"a later version", later, Error::UnknownVersion},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadError(c.bytes), c.expected) << c.what;
}

TEST(ClassicMatchFormat, RefusesEveryFlippedBit) {
    ClassicMatch pvp = Started(Seating::Pvp());
    pvp.Apply(0, Move::Take(kRow5));
    const std::vector<std::uint8_t> good = ClassicMatchFormat::Encode(pvp);
    // Starts at 5 because the mark in bytes 0 to 3 and the version in byte 4 have errors of their
    // own. The checksum's own bytes are included. Damaged must win over Impossible, since a
    // flipped bit may also produce a value no game has.
    for (std::size_t at = 5; at < good.size(); ++at)
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> damaged = good;
            damaged[at] ^= static_cast<std::uint8_t>(1 << bit);
            EXPECT_EQ(ReadError(damaged), ClassicMatchFormat::Error::Damaged) << "byte " << at << " bit " << bit;
        }
}

// Every record here has a good checksum, so only Decode's checks on the values themselves can
// refuse it. Those checks look at fields together: a value fine in one match, such as side 1 to
// play, is impossible in another.
TEST(ClassicMatchFormat, RefusesStatesNoGameReaches) {
    const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The well-known check value of CRC-32 for these nine digits. It tests the helper first, since
    // with a wrong checksum the forged records would be refused as damaged instead.
    ASSERT_EQ(Crc32(check, sizeof check), 0xCBF43926u);
    const ClassicMatch solo = Started(Seating::Solo());
    const ClassicMatch pvp = Started(Seating::Pvp());
    ClassicMatch pvpOver = pvp;
    pvpOver.Collapse();
    // Shows that a forged record with a possible value is accepted, so the refusals below come
    // from the values and not from the forging.
    ASSERT_EQ(ReadError(Forged(solo, 11, 7)), ClassicMatchFormat::Error::None) << "a score of 7 is fine";

    // In byte 9, 2 marks a game over and 4 a winner, so 6 is both. The score starts at byte 11 and
    // the top row at byte 15, lowest byte first; 0x80 in byte 14 therefore sets the score's sign,
    // and 0x7F in byte 18 makes a row above two billion. Byte 19 counts the sticks on the top row,
    // 1 to 3, and must be 3 while that row is 15.
    struct Case {
        const char* what;
        const ClassicMatch& match;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        {"three sides", solo, 5, 3},
        {"an unknown seat", pvp, 7, 9},
        {"the second side to play alone", solo, 8, 1},
        {"a third side to play", pvp, 8, 2},
        {"an unknown flag", solo, 9, 8},
        {"a winner in a game under way", pvp, 9, 4},
        {"a winner alone", solo, 9, 6},
        {"a game of two over without a winner", pvp, 9, 2},
        {"a winner who does not play", pvpOver, 10, 2},
        {"a negative score", solo, 14, 0x80},
        {"a top row under the first", solo, 15, 14},
        {"a top row out of reach", solo, 18, 0x7F},
        {"an empty top row", solo, 19, 0},
        {"four sticks on the top row", solo, 19, 4},
        {"a first top row not full", solo, 19, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadError(Forged(c.match, c.at, c.value)), ClassicMatchFormat::Error::Impossible) << c.what;
    EXPECT_FALSE(ClassicMatchFormat::ErrorText(ClassicMatchFormat::Error::Impossible).empty());
}

}  // namespace
}  // namespace st::test
