/*
 * Hand-builds small JPEG and PNG byte strings and checks the verdicts of JpegHuffmanTablesSound
 * and PngChunksWithinFile on them. JPEG cases are joined from marker segments, so a table can be
 * missing, oversized or late; PNG chunks declare a length apart from their real one. The last test
 * encodes a real JPEG, decodes it, then damages its Huffman counts and expects a refusal.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ads/PictureGuards.h"
#include "ads/PromoPicture.h"

namespace st {
namespace {

std::string Marker(int code) { return {'\xFF', static_cast<char>(code)}; }

std::string Segment(int code, const std::string& payload) {
    // The length counts its own two bytes but not the marker, high byte first. With 257 codes the
    // payload is 274 bytes, so 276 is written as 0x01 0x14.
    const auto length = payload.size() + 2;
    return Marker(code) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + payload;
}

// One Huffman table in slot `slot` (class << 4 | index) with `codes` codes of length 8.
std::string Table(int slot, int codes) {
    std::string t(1, static_cast<char>(slot));
    t += std::string(7, '\0');
    // A count is a single byte, so codes past 255 spill into the count for length 9: 257 becomes
    // 255 and 2.
    t += static_cast<char>(codes > 255 ? 255 : codes);
    t += static_cast<char>(codes > 255 ? codes - 255 : 0);
    t += std::string(7, '\0');
    return t + std::string(static_cast<std::size_t>(codes), '\x01');
}

// An 8 by 8 frame with one 8-bit component, id 1. The explicit length 9 keeps the embedded zero
// bytes.
std::string Frame(int code) { return Segment(code, std::string("\x08\x00\x08\x00\x08\x01\x01\x11\x00", 9)); }

std::string Scan(int tables, int start, int end) {
    // The high half of tables picks the DC table, the low half the AC table. Coefficients 0 to 63
    // make a baseline scan, 0 to 0 is DC alone.
    return Segment(0xDA, std::string{'\x01', '\x01', static_cast<char>(tables), static_cast<char>(start),
                                     static_cast<char>(end), '\0'}) +
           "\x12\x34\xFF\x00\x56";  // entropy-coded data with a stuffed 0xFF
}

std::string Jpeg(std::initializer_list<std::string> parts) {
    std::string out = Marker(0xD8);
    for (const std::string& p : parts) out += p;
    return out;
}

TEST(PictureGuardsTest, RefusesTablesTheDecoderWouldOverrunOrReadUnset) {
    const std::string dc = Segment(0xC4, Table(0x00, 1));
    const std::string ac = Segment(0xC4, Table(0x10, 1));
    const std::string huge = Segment(0xC4, Table(0x10, 257));
    const std::string eoi = Marker(0xD9);
    struct Case {
        const char* name;
        std::string bytes;
        bool sound;
    };
    // A scan needs the tables its coefficients use, defined before it: 0 to 0 passes with DC
    // alone, 1 to 63 fails until an AC table appears. Bytes after the end marker don't change the
    // verdict, and input that isn't a JPEG counts as sound.
    const Case cases[] = {
        {"baseline", Jpeg({dc, ac, Frame(0xC0), Scan(0x00, 0, 63), eoi}), true},
        {"256 codes", Jpeg({Segment(0xC4, Table(0x10, 256)), dc, Frame(0xC0), Scan(0x00, 0, 63), eoi}), true},
        {"257 codes", Jpeg({dc, huge, Frame(0xC0), Scan(0x00, 0, 63), eoi}), false},
        {"257 codes after a scan", Jpeg({dc, ac, Frame(0xC0), Scan(0x00, 0, 63), huge, eoi}), false},
        {"257 codes after the end", Jpeg({dc, ac, Frame(0xC0), Scan(0x00, 0, 63), eoi, huge}), true},
        {"baseline scan without its AC table", Jpeg({dc, Frame(0xC0), Scan(0x00, 0, 63), eoi}), false},
        {"baseline scan with another AC table", Jpeg({dc, ac, Frame(0xC0), Scan(0x01, 0, 63), eoi}), false},
        {"progressive DC scan before any AC table", Jpeg({dc, Frame(0xC2), Scan(0x00, 0, 0), eoi}), true},
        {"progressive AC scan without its table", Jpeg({dc, Frame(0xC2), Scan(0x00, 0, 0), Scan(0x00, 1, 63), eoi}),
         false},
        {"progressive AC scan after its table", Jpeg({dc, Frame(0xC2), Scan(0x00, 0, 0), ac, Scan(0x00, 1, 63), eoi}),
         true},
        {"not a JPEG", std::string("\x89PNG\r\n\x1a\n") + huge, true},
    };
    for (const Case& c : cases) EXPECT_EQ(JpegHuffmanTablesSound(c.bytes), c.sound) << c.name;
}

std::string Chunk(const char* type, std::uint32_t declared, std::size_t actual) {
    std::string c;
    for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>(declared >> shift & 0xFF);
    // The checksum is four filler bytes, so the accepted cases also show that CRCs aren't
    // verified.
    return c + type + std::string(actual, '\x07') + "CRC!";
}

TEST(PictureGuardsTest, RefusesPngChunksLongerThanTheFile) {
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string header = Chunk("IHDR", 13, 13);
    struct Case {
        const char* name;
        std::string bytes;
        bool within;
    };
    // IEND cut to 8 bytes keeps its length and type and still passes; tEXt declares 11 bytes but
    // has 10, so it fails.
    const Case cases[] = {
        {"whole", signature + header + Chunk("IDAT", 10, 10) + Chunk("IEND", 0, 0), true},
        {"without the end's checksum", signature + header + Chunk("IDAT", 10, 10) + Chunk("IEND", 0, 0).substr(0, 8),
         true},
        {"a data chunk of 2 GiB in 10 bytes", signature + header + Chunk("IDAT", 0x7FFFFFFF, 10), false},
        {"a chunk one byte past the end", signature + header + Chunk("tEXt", 11, 10).substr(0, 8 + 10), false},
        {"a long chunk after the end", signature + header + Chunk("IEND", 0, 0) + Chunk("IDAT", 0xFFFFFFFF, 0), true},
        {"not a PNG", "GIF89a" + Chunk("IDAT", 0x7FFFFFFF, 0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(PngChunksWithinFile(c.bytes), c.within) << c.name;
}

TEST(PictureGuardsTest, AWrittenJpegStillDecodesAndADamagedOneIsRefusedWithAReason) {
    const int w = 12, h = 5;
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 3), 90);
    std::string jpeg;
    stbi_write_jpg_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &jpeg, w, h, 3, pixels.data(), 90);
    ASSERT_FALSE(jpeg.empty());
    PromoPicture picture;
    std::string problem;
    ASSERT_TRUE(DecodePromoPicture(jpeg, picture, problem)) << problem;
    EXPECT_EQ(picture.width, w);
    EXPECT_EQ(picture.height, h);

    // Its first DHT segment's first table: 16 code counts after the length and the slot.
    const auto dht = jpeg.find(Marker(0xC4));
    ASSERT_NE(dht, std::string::npos);
    std::string damaged = jpeg;
    for (std::size_t i = 0; i < 16; ++i) damaged[dht + 5 + i] = '\x20';  // 512 codes
    EXPECT_FALSE(DecodePromoPicture(damaged, picture, problem));
    // Requiring this word keeps a refusal for an unrelated reason from passing.
    EXPECT_NE(problem.find("Huffman"), std::string::npos) << problem;
}

}  // namespace
}  // namespace st
