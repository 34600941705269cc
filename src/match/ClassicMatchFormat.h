#pragma once
// A classic match as 24 bytes, to keep or send: "STCM", a version byte, the seating, the turn,
// the flags, the winner, the score, the top row and its sticks, and a CRC-32 of all before it.
// Reading refuses anything but a whole, undamaged record of a known version that a game could
// have reached, and says why.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "match/ClassicMatch.h"

namespace st {

class ClassicMatchFormat {
public:
    static constexpr std::uint8_t kVersion = 1;
    static constexpr std::size_t kSize = 24;

    enum class Error : std::uint8_t { None, WrongSize, NotAMatch, UnknownVersion, Damaged, Impossible };
    static std::string_view ErrorText(Error error);

    static std::vector<std::uint8_t> Encode(const ClassicMatch& match);
    /// The match written in `bytes`, or none with the reason in `why` (when given).
    static std::optional<ClassicMatch> Decode(std::span<const std::uint8_t> bytes, Error* why = nullptr);
};

}  // namespace st
