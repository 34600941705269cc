// The browser build reads and writes floating-point text through the strtod/snprintf fallback;
// here it is held to the standard library's charconv, which the desktop build uses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/Charconv.h"

namespace st {
namespace {

// to_chars writes no terminating zero, so the string is cut at the returned pointer. Called
// without a precision, it gives the shortest text that reads back to the same value.
template <class T>
std::string Std(T value, bool fixed) {
    // Room for the longest fixed text asked for: the smallest double, 5e-324, takes "0.", 323
    // zeros and one digit, 326 characters.
    char text[400];
    const auto r = fixed ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                         : std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

template <class T>
std::string Fallback(T value, bool fixed) {
    char text[400];
    const auto r = FloatToChars(text, text + sizeof text, value, fixed);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(text, r.ptr);
}

TEST(CharconvTest, FallbackWritesTheShortestTextThatReadsBack) {
    for (double v : {0.0, 1.0, 10.0, 2.5, 0.1, 1.0 / 3, -0.016666666666666666, 123456789.125, 1e-7, 6.02e23,
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
        const std::string general = Fallback(v, false);
        EXPECT_EQ(std::strtod(general.c_str(), nullptr), v) << general;
        // Lengths are compared, not texts, so another spelling that is just as short and reads
        // back passes.
        EXPECT_EQ(general.size(), Std(v, false).size()) << general << " vs " << Std(v, false);
        // Of the values above, 6.02e23 and the largest double lie beyond this bound and skip the
        // fixed form.
        if (std::abs(v) < 1e17) {
            EXPECT_EQ(Fallback(v, true), Std(v, true)) << v;
        }
    }
    // Shortest is judged at float precision: 0.1f is "0.1", where the same value as a double would
    // need many more digits.
    for (float v : {0.1f, 1.0f / 60, 3.14159265f, -2.75f, 1e30f, std::numeric_limits<float>::min()}) {
        const std::string text = Fallback(v, false);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        EXPECT_EQ(text.size(), Std(v, false).size()) << text << " vs " << Std(v, false);
    }
    EXPECT_EQ(Fallback(std::numeric_limits<float>::infinity(), false), "inf");
    EXPECT_EQ(Fallback(-std::numeric_limits<double>::infinity(), false), "-inf");
    // "123.5" needs five characters.
    char small[3];
    EXPECT_EQ(FloatToChars(small, small + sizeof small, 123.5, false).ec, std::errc::value_too_large);
}

// strtod by itself would skip the space in " 1", accept the plus in "+1" and read "0x10" as 16.
// from_chars refuses the first two and stops after the "0" of the third, and the fallback has to
// match that.
TEST(CharconvTest, FallbackReadsWhatFromCharsReadsAndRefusesTheRest) {
    struct Case {
        std::string text;
        bool ok;
        std::size_t used;  // characters taken when ok (callers refuse a number that stops short)
    };
    for (const Case& c : {Case{"2.5", true, 3}, Case{"-0.125", true, 6}, Case{"1e3", true, 3}, Case{"7.5x", true, 3},
                          Case{"3 ", true, 1}, Case{"inf", true, 3}, Case{"+1", false, 0}, Case{" 1", false, 0},
                          Case{"0x10", true, 1}, Case{"", false, 0}, Case{"abc", false, 0}, Case{"1e999", false, 0}}) {
        double ours = -1, theirs = -1;
        const auto a = FloatFromChars(c.text.data(), c.text.data() + c.text.size(), ours);
        const auto b = std::from_chars(c.text.data(), c.text.data() + c.text.size(), theirs);
        EXPECT_EQ(a.ec == std::errc(), c.ok) << c.text;
        EXPECT_EQ(b.ec == std::errc(), c.ok) << c.text;
        // A refused text has no value or end position worth comparing.
        if (!c.ok) continue;
        EXPECT_EQ(static_cast<std::size_t>(a.ptr - c.text.data()), c.used) << c.text;
        EXPECT_EQ(ours, theirs) << c.text;
    }
    // Beyond the float maximum of about 3.4e38 but well within a double, so the range must be
    // checked for the target type.
    float f = 0;
    const std::string big = "1e39";
    EXPECT_EQ(FloatFromChars(big.data(), big.data() + big.size(), f).ec, std::errc::result_out_of_range);
}

}  // namespace
}  // namespace st
