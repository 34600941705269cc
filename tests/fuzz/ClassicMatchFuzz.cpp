// Any bytes read as a match record are refused or read into a match that writes back the same
// bytes; and any run of plays from a fresh match (moves, sticks gone, sticks put on top, turns
// handed over, games ended and begun) reaches only states the record reads back whole, with
// refused moves changing nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "match/ClassicMatch.h"
#include "match/ClassicMatchFormat.h"

using st::ClassicMatch;
using st::ClassicMatchFormat;
using st::fuzz::Check;

namespace {

// Encodes the match, decodes the bytes and compares the two matches whole; the first check guards
// the dereference in the second.
void CheckRoundTrip(const ClassicMatch& match) {
    const std::vector<std::uint8_t> bytes = ClassicMatchFormat::Encode(match);
    ClassicMatchFormat::Error why{};
    const std::optional<ClassicMatch> read = ClassicMatchFormat::Decode(bytes, &why);
    Check(read.has_value(), "a state the rules reached is refused by the record");
    Check(*read == match, "a record reads back another match");
}

// Every byte gives a seating, so no input is wasted: 6 % 4 = 2 picks Pva.
st::Seating SeatingOf(std::uint8_t b) {
    switch (b % 4) {
        case 0: return st::Seating::Solo();
        case 1: return st::Seating::Pvp();
        case 2: return st::Seating::Pva();
        default: return st::Seating::ForMode("");
    }
}

}  // namespace

// The same bytes are used twice, first as a record, then as a program: byte 0 picks the seating
// and each following pair is an operation and its argument. An unpaired last byte is ignored, and
// an empty input leaves the match unstarted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    ClassicMatchFormat::Error why{};
    if (const std::optional<ClassicMatch> read = ClassicMatchFormat::Decode(input, &why)) {
        Check(why == ClassicMatchFormat::Error::None, "a record read says it failed");
        const std::vector<std::uint8_t> again = ClassicMatchFormat::Encode(*read);
        // Comparing with both ends given also compares lengths, so a record accepted with extra
        // bytes after it fails here.
        Check(std::equal(again.begin(), again.end(), input.begin(), input.end()),
              "a record read writes back otherwise");
    } else {
        Check(why != ClassicMatchFormat::Error::None, "a refused record gives no reason");
    }

    ClassicMatch match;
    if (size > 0) match.Start(SeatingOf(data[0]));
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const std::uint8_t op = data[i], arg = data[i + 1];
        // The low three bits of op choose the operation and the high four the side: 33 is a Drag
        // (33 % 8 = 1) by side 2 (33 >> 4 = 2).
        const int side = (op >> 4) % 3;
        // Arguments from 200 count back from the last stick: 200 is the last, 203 the fourth from
        // the end. With few sticks the index goes negative, which Check and Apply must handle too.
        const int stick = arg < 200 ? arg : match.StickCount() - 1 - (arg - 200);
        switch (op % 8) {
            case 0:
            case 1:
            case 2: {
                const st::Move move = op % 8 == 0   ? st::Move::Take(stick)
                                      : op % 8 == 1 ? st::Move::Drag(stick, {1, 2, 3})
                                                    : st::Move::Release(stick);
                // Check has to run before Apply, while the match is still in the state the move is
                // judged on.
                const ClassicMatch before = match;
                const st::Refusal checked = match.Check(side, move);
                Check(match.Apply(side, move) == checked, "Apply and Check disagree");
                if (checked != st::Refusal::None) Check(match == before, "a refused move changed the match");
                break;
            }
            case 3: match.StickGone((arg & 1) != 0, (arg & 2) != 0); break;
            case 4: match.PlaceOnTop(); break;
            case 5: match.HandOver(); break;
            case 6: match.Collapse(); break;
            default: match.Start(SeatingOf(arg)); break;
        }
        CheckRoundTrip(match);
    }
    return 0;
}
