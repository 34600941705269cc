/*
 * Turns a match into a fixed record and back. Encode writes each field at its own offset and
 * closes with a CRC over the first 20 bytes. Decode checks the magic, version, size, CRC and field
 * ranges in that order and fills in a match only after all have passed, so a caller gets a whole
 * match or none. The two share no table of offsets: a field moved in one has to move in the other.
 */
#include "match/ClassicMatchFormat.h"

#include <algorithm>
#include <array>

namespace st {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'S', 'T', 'C', 'M'};
constexpr std::size_t kChecked = ClassicMatchFormat::kSize - 4;  // bytes the CRC covers
constexpr std::uint8_t kActed = 1, kOver = 2, kHasWinner = 4;
// The top row grows by one for three sticks scored: far beyond any game, yet no overflow.
constexpr std::int32_t kMaxTopRow = 1 << 24;

// Works bit by bit, lowest bit first. `0u - (crc & 1u)` is all ones when the bit about to be
// shifted out is set and 0 otherwise, so the polynomial is mixed in only then, without a branch.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0.
void PutU32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return v;
}

}  // namespace

std::string_view ClassicMatchFormat::ErrorText(Error error) {
    switch (error) {
        case Error::None: return "read";
        case Error::WrongSize: return "a match record is 24 bytes";
        case Error::NotAMatch: return "not a classic match record";
        case Error::UnknownVersion: return "a match record of a version this game does not know";
        case Error::Damaged: return "the match record is damaged";
        case Error::Impossible: return "the match record holds a state no game reaches";
    }
    return "unknown error";
}

std::vector<std::uint8_t> ClassicMatchFormat::Encode(const ClassicMatch& m) {
    std::vector<std::uint8_t> out(kSize, 0);
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    out[4] = kVersion;
    out[5] = static_cast<std::uint8_t>(m.seating_.sides);
    out[6] = static_cast<std::uint8_t>(m.seating_.seats[0]);
    out[7] = static_cast<std::uint8_t>(m.seating_.seats[1]);
    out[8] = static_cast<std::uint8_t>(m.turn_);
    out[9] = static_cast<std::uint8_t>((m.acted_ ? kActed : 0) | (m.over_ ? kOver : 0) | (m.winner_ ? kHasWinner : 0));
    // No winner is written as 0, like side 0; kHasWinner tells the two apart.
    out[10] = static_cast<std::uint8_t>(m.winner_.value_or(0));
    PutU32(&out[11], static_cast<std::uint32_t>(m.score_));
    PutU32(&out[15], static_cast<std::uint32_t>(m.topRow_));
    out[19] = static_cast<std::uint8_t>(m.onTopRow_);
    // Has to come last: a covered byte changed after this would be read back as Damaged.
    PutU32(&out[kChecked], Crc32(out.data(), kChecked));
    return out;
}

std::optional<ClassicMatch> ClassicMatchFormat::Decode(std::span<const std::uint8_t> bytes, Error* why) {
    Error error = Error::None;
    auto fail = [&](Error e) {
        error = e;
        return std::nullopt;
    };
    const std::optional<ClassicMatch> read = [&]() -> std::optional<ClassicMatch> {
        // The magic and version come first, so that a record of a later version is named as such.
        if (bytes.size() < 5) return fail(Error::WrongSize);
        if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return fail(Error::NotAMatch);
        if (bytes[4] != kVersion) return fail(Error::UnknownVersion);
        // The checks above need just five bytes; those below index up to byte 23, so the exact
        // size is settled first.
        if (bytes.size() != kSize) return fail(Error::WrongSize);
        if (GetU32(&bytes[kChecked]) != Crc32(bytes.data(), kChecked)) return fail(Error::Damaged);

        ClassicMatch m;
        const int sides = bytes[5];
        const std::uint8_t flags = bytes[9];
        const auto score = static_cast<std::int32_t>(GetU32(&bytes[11]));
        const auto topRow = static_cast<std::int32_t>(GetU32(&bytes[15]));
        const int onTopRow = bytes[19];
        const int turnLimit = sides == 2 ? 2 : 1;
        const bool kindsKnown = bytes[6] <= static_cast<std::uint8_t>(SeatKind::Remote) &&
                                bytes[7] <= static_cast<std::uint8_t>(SeatKind::Remote);
        const bool over = (flags & kOver) != 0, hasWinner = (flags & kHasWinner) != 0;
        // A matching CRC does not show that the fields fit together. The turn can be 1 only with
        // two sides, a winner is there exactly when a two-sided game is over, and top row 15, the
        // starting one, must hold 3 sticks. A stored score of 2^31 or more turned negative in the
        // cast and fails here too.
        if (sides > 2 || !kindsKnown || bytes[8] >= turnLimit || (flags & ~(kActed | kOver | kHasWinner)) != 0 ||
            hasWinner != (over && sides == 2) || bytes[10] >= (hasWinner ? 2 : 1) || score < 0 ||
            topRow < ClassicMatch::kStartRows - 1 || topRow > kMaxTopRow || onTopRow < 1 || onTopRow > 3 ||
            (topRow == ClassicMatch::kStartRows - 1 && onTopRow != 3))
            return fail(Error::Impossible);
        m.seating_ = {sides, {static_cast<SeatKind>(bytes[6]), static_cast<SeatKind>(bytes[7])}};
        m.turn_ = bytes[8];
        m.acted_ = (flags & kActed) != 0;
        m.over_ = over;
        if (hasWinner) m.winner_ = bytes[10];
        m.score_ = score;
        m.topRow_ = topRow;
        m.onTopRow_ = onTopRow;
        return m;
    }();
    if (why) *why = error;
    return read;
}

}  // namespace st
