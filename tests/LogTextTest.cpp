// What outside text becomes on its way into a debug-log line: escaped where it could break or
// disguise the line, kept readable otherwise, and cut on whole escapes with its length noted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/LogText.h"

namespace st::test {
namespace {

using namespace std::string_literals;

TEST(LogTextTest, EscapesWhatCouldBreakOrDisguiseALine) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // The inputs are std::string, so the NUL row needs its s suffix: built from a plain literal,
    // the text would end after the a. A letter right after a hex escape must not be a hex digit,
    // or the compiler reads it into the escape; hence the z. Invalid UTF-8 and the characters of
    // the last three rows are escaped byte by byte: U+2028 is valid, yet comes out as
    // \xe2\x80\xa8.
    const std::vector<Case> cases = {
        {"plain text", "Stack higher", "Stack higher"},
        {"empty", "", ""},
        {"newline", "a\nPreferences: stored \"GemsAmount\"", "a\\nPreferences: stored \"GemsAmount\""},
        {"carriage return", "a\rOpen url: x", "a\\rOpen url: x"},
        {"tab", "a\tb", "a\\tb"},
        {"NUL", "a\0b"s, "a\\x00b"},
        {"other control bytes", "\x01\x1b[2J\x1f", "\\x01\\x1b[2J\\x1f"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"a backslash, so an escape always means an escape", "a\\nb", "a\\\\nb"},
        {"UTF-8 stays readable", "h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x8e\xb2",
         "h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x8e\xb2"},
        {"a stray continuation byte", "a\x80z", "a\\x80z"},
        {"a lead byte without its continuation", "\xc3(", "\\xc3("},
        {"a character cut short at the end", "ab\xe2\x82", "ab\\xe2\\x82"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"C1 next line", "a\xc2\x85z", "a\\xc2\\x85z"},
        {"line separator", "a\xe2\x80\xa8z", "a\\xe2\\x80\\xa8z"},
        {"right-to-left override", "a\xe2\x80\xaez", "a\\xe2\\x80\\xaez"},
    };
    for (const Case& c : cases) EXPECT_EQ(LogText(c.in), c.out) << c.what;
}

TEST(LogTextTest, LongTextIsCutOnAWholeUnitWithItsLengthNoted) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    const std::string fill(kLogTextLimit - 1, 'a');
    // The limit counts bytes of escaped output without the note, while the note gives the length
    // of the input. In the newline row the input is exactly kLogTextLimit bytes, but its escape
    // takes two, one too many; it is dropped whole and the note says kLogTextLimit.
    const std::vector<Case> cases = {
        {"exactly at the limit", std::string(kLogTextLimit, 'a'), std::string(kLogTextLimit, 'a')},
        {"one byte over", std::string(kLogTextLimit + 1, 'a'),
         std::string(kLogTextLimit, 'a') + "\u2026 (" + std::to_string(kLogTextLimit + 1) + " bytes)"},
        {"10,000 bytes", std::string(10000, 'x'), std::string(kLogTextLimit, 'x') + "\u2026 (10000 bytes)"},
        {"an escape across the limit", fill + "\n", fill + "\u2026 (" + std::to_string(kLogTextLimit) + " bytes)"},
        {"a character across the limit", fill + "\xc3\xa9",
         fill + "\u2026 (" + std::to_string(kLogTextLimit + 1) + " bytes)"},
        {"escapes that fit exactly", std::string(kLogTextLimit / 4, '\x01'),
         [] {
             std::string s;
             // Four bytes of output for one of input, so kLogTextLimit / 4 of them stay within the
             // limit and get no note.
             for (std::size_t i = 0; i < kLogTextLimit / 4; ++i) s += "\\x01";
             return s;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(LogText(c.in), c.out) << c.what;
}

TEST(LogTextTest, ALimitOfItsOwnBoundsTheLine) {
    EXPECT_EQ(LogText("abcdef", 4), "abcd\u2026 (6 bytes)");
    // With "ab" written, the two-byte escape would make 4 bytes against a limit of 3. The cut
    // falls before it, and c is not taken in its place although it would fit.
    EXPECT_EQ(LogText("ab\ncd", 3), "ab\u2026 (5 bytes)");
    EXPECT_EQ(LogText("abcdef", 6), "abcdef");
}

}  // namespace
}  // namespace st::test
