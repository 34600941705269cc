#include "runtime/LogText.h"

namespace st {

namespace {

// Length of the well-formed UTF-8 character at the front of `s` (no overlong forms, no
// surrogates), or 0.
std::size_t Utf8Length(std::string_view s) {
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return n;
}

char32_t CodePoint(std::string_view c) {
    const auto byte = [&c](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(c[i])); };
    switch (c.size()) {
        case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

// Valid characters that still break or disguise a line: C1 controls (U+0085 ends a line for some
// readers), the line and paragraph separators, and the marks that reorder text on screen.
bool Disguising(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

void AppendHex(std::string& out, std::string_view bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    for (const char b : bytes) {
        const auto v = static_cast<unsigned char>(b);
        out += "\\x";
        out += kHex[v >> 4];
        out += kHex[v & 0xF];
    }
}

// The escaped form of the character or byte at the front of `text`; `used` is how many bytes it takes.
void NextUnit(std::string_view text, std::string& unit, std::size_t& used) {
    unit.clear();
    const char c = text.front();
    used = 1;
    switch (c) {
        case '\n': unit = "\\n"; return;
        case '\r': unit = "\\r"; return;
        case '\t': unit = "\\t"; return;
        case '\\': unit = "\\\\"; return;
        default: break;
    }
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return AppendHex(unit, text.substr(0, 1));
    if (b < 0x80) {
        unit = c;
        return;
    }
    const std::size_t n = Utf8Length(text);
    if (n == 0) return AppendHex(unit, text.substr(0, 1));  // a stray byte: only it, the rest read afresh
    used = n;
    const std::string_view character = text.substr(0, n);
    if (Disguising(CodePoint(character)))
        AppendHex(unit, character);
    else
        unit = character;
}

}  // namespace

std::string LogText(std::string_view text, std::size_t limit) {
    std::string out;
    out.reserve(text.size() < limit ? text.size() : limit);
    std::string unit;
    for (std::size_t at = 0, used = 0; at < text.size(); at += used) {
        NextUnit(text.substr(at), unit, used);
        // Whole units only: half an escape would read as something else.
        if (out.size() + unit.size() > limit) return out + "\u2026 (" + std::to_string(text.size()) + " bytes)";
        out += unit;
    }
    return out;
}

}  // namespace st
