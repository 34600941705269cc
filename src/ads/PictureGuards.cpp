#include "ads/PictureGuards.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace st {

namespace {

constexpr int kMaxCodes = 256;

// Reads as the decoder does: past the end every byte is 0.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    int Next() { return AtEnd() ? 0 : static_cast<unsigned char>(bytes_[at_++]); }
    int Next16() {
        const int high = Next();
        return high << 8 | Next();
    }
    std::uint32_t Next32() {
        const auto high = static_cast<std::uint32_t>(Next16());
        return high << 16 | static_cast<std::uint32_t>(Next16());
    }
    void Skip(long n) { at_ = n > 0 ? std::min(bytes_.size(), at_ + static_cast<std::size_t>(n)) : at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Which of the DC (0) and AC (1) table slots a DHT segment has filled so far.
using Defined = std::array<std::array<bool, 16>, 16>;

// One DHT segment after its marker, table by table until its length runs out, as the decoder
// reads it (a table may run past the length; the decoder notices only afterwards).
bool ReadTables(Bytes& in, Defined& defined) {
    long left = in.Next16() - 2;
    while (left > 0) {
        const int slot = in.Next();
        int codes = 0;
        for (int i = 0; i < 16; ++i) codes += in.Next();
        if (codes > kMaxCodes) return false;
        defined[slot >> 4][slot & 15] = true;
        in.Skip(codes);
        left -= 17 + codes;
    }
    return true;
}

// One SOS segment's header after its marker. A baseline scan decodes with both tables of each
// component; a progressive one with the DC table when it starts at the DC coefficient and the
// AC table when it reaches past it.
bool ScanTablesDefined(Bytes& in, const Defined& defined, bool progressive) {
    in.Next16();  // length: the decoder checks it against the components
    const int components = in.Next();
    std::array<int, 4> slots{};
    for (int i = 0; i < components; ++i) {
        in.Next();  // component id
        const int slot = in.Next();
        if (i < 4) slots[static_cast<std::size_t>(i)] = slot;
    }
    const int start = in.Next();
    const int end = in.Next();
    in.Next();  // successive approximation
    const bool usesDc = !progressive || start == 0;
    const bool usesAc = !progressive || end > 0;
    for (int i = 0; i < std::min(components, 4); ++i) {
        const int slot = slots[static_cast<std::size_t>(i)];
        if (usesDc && !defined[0][slot >> 4]) return false;
        if (usesAc && !defined[1][slot & 15]) return false;
    }
    return true;
}

bool IsRestartOrStuffing(int marker) { return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

}  // namespace

bool JpegHuffmanTablesSound(std::string_view bytes) {
    // Not a JPEG stream unless it opens with a marker; the decoder will say what it is.
    if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != 0xFF) return true;
    Bytes in(bytes);
    Defined defined{};
    bool progressive = false;
    // Every byte outside a segment is looked at, entropy-coded data included, so a segment is
    // found wherever the decoder would resume after a scan.
    while (!in.AtEnd()) {
        if (in.Next() != 0xFF) continue;
        int marker = in.Next();
        while (marker == 0xFF && !in.AtEnd()) marker = in.Next();  // fill bytes
        if (marker == 0xD9) break;                                 // end of image
        if (IsRestartOrStuffing(marker)) continue;
        if (marker == 0xC4) {
            if (!ReadTables(in, defined)) return false;
        } else if (marker == 0xDA) {
            if (!ScanTablesDefined(in, defined, progressive)) return false;
        } else {
            progressive = progressive || marker == 0xC2;
            in.Skip(in.Next16() - 2);
        }
    }
    return true;
}

bool PngChunksWithinFile(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.starts_with(kSignature)) return true;
    Bytes in(bytes.substr(kSignature.size()));
    std::size_t left = bytes.size() - kSignature.size();
    // Length, type, data, checksum; the decoder reads no further than the end chunk.
    while (left >= 8) {
        const std::size_t length = in.Next32();
        const bool end = in.Next32() == 0x49454E44;  // "IEND"
        left -= 8;
        if (length > left) return false;
        if (end) break;
        in.Skip(static_cast<long>(length) + 4);
        left -= std::min(left, length + 4);
    }
    return true;
}

}  // namespace st
