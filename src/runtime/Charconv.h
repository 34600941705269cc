#pragma once
// std::from_chars and std::to_chars for every arithmetic type, with the same contract: no
// locale, no leading space or '+', the shortest text that reads back exactly. Where the
// standard library has no floating-point charconv (Emscripten's libc++ 13), a fallback on
// strtod and snprintf keeps that contract.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace st {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define ST_FLOAT_CHARCONV 0
#else
#define ST_FLOAT_CHARCONV 1
#endif

/// The fallback's two halves, on every platform so that tests can hold them to the standard's.
template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
    // strtod also takes leading space, '+' and hexadecimal, which from_chars does not: "0x1p3"
    // reads as the 0 before the x there, so strtod is shown only that much.
    if (first == last || *first == '+' || (*first >= '\t' && *first <= '\r') || *first == ' ')
        return {first, std::errc::invalid_argument};
    const char* digits = first + (*first == '-' ? 1 : 0);
    const char* stop = last;
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) stop = digits + 1;
    const std::string text(first, stop);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    const T converted = static_cast<T>(parsed);
    if (errno == ERANGE || (std::isinf(converted) && !std::isinf(parsed))) return {ptr, std::errc::result_out_of_range};
    value = converted;
    return {ptr, std::errc()};
}

/// The shortest of `format`'s precisions from `from` to `to` that reads back as `value`.
template <class T>
std::string ShortestPrintf(T value, const char* format, int from, int to) {
    char buffer[400];
    for (int precision = from; precision <= to; ++precision) {
        const int n = std::snprintf(buffer, sizeof buffer, format, precision, static_cast<double>(value));
        if (n < 0 || n >= static_cast<int>(sizeof buffer)) break;
        if (static_cast<T>(std::strtod(buffer, nullptr)) == value)
            return std::string(buffer, static_cast<std::size_t>(n));
    }
    return {};
}

template <class T>
std::to_chars_result FloatToChars(char* first, char* last, T value, bool fixed) {
    std::string text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
    } else {
        text = ShortestPrintf(value, "%.*f", 0, 350);
        if (!fixed) {
            // Either notation, whichever is shorter; fixed on a tie, as to_chars has it.
            const std::string scientific = ShortestPrintf(value, "%.*e", 0, 17);
            if (text.empty() || (!scientific.empty() && scientific.size() < text.size())) text = scientific;
        }
    }
    if (text.empty() || text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    return {std::copy(text.begin(), text.end(), first), std::errc()};
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    if constexpr (std::is_floating_point_v<T> && !ST_FLOAT_CHARCONV)
        return FloatFromChars(first, last, value);
    else
        return std::from_chars(first, last, value);
}

/// The shortest text that reads back as `value`; `fixed` writes no exponent.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value, bool fixed = false) {
    if constexpr (std::is_floating_point_v<T> && !ST_FLOAT_CHARCONV)
        return FloatToChars(first, last, value, fixed);
    else if constexpr (std::is_floating_point_v<T>)
        return fixed ? std::to_chars(first, last, value, std::chars_format::fixed) : std::to_chars(first, last, value);
    else
        return std::to_chars(first, last, value);
}

}  // namespace st
