#pragma once
// std::from_chars and std::to_chars for every arithmetic type, with the same contract: no
// locale, no leading space or '+', the shortest text that reads back exactly. Where the
// standard library has no floating-point charconv (Emscripten's libc++ 13), a fallback on
// strtod and snprintf keeps that contract.
#include <cerrno>
#include <charconv>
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

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    if constexpr (std::is_floating_point_v<T> && !ST_FLOAT_CHARCONV) {
        // strtod also takes space, '+' and hexadecimal, which from_chars refuses.
        for (const char* p = first; p != last; ++p) {
            if (*p == 'x' || *p == 'X') return {first, std::errc::invalid_argument};
        }
        if (first == last || *first == ' ' || *first == '+' || (*first >= '\t' && *first <= '\r'))
            return {first, std::errc::invalid_argument};
        const std::string text(first, last);
        char* end = nullptr;
        errno = 0;
        const double parsed = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return {first, std::errc::invalid_argument};
        const char* ptr = first + (end - text.c_str());
        if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
        value = static_cast<T>(parsed);
        return {ptr, std::errc()};
    } else {
        return std::from_chars(first, last, value);
    }
}

/// The shortest text that reads back as `value`; `fixed` writes no exponent.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value, bool fixed = false) {
    if constexpr (std::is_floating_point_v<T> && !ST_FLOAT_CHARCONV) {
        for (int precision = fixed ? 0 : 1; precision <= 17 + (fixed ? 330 : 0); ++precision) {
            const int n = std::snprintf(first, static_cast<std::size_t>(last - first), fixed ? "%.*f" : "%.*g",
                                        precision, static_cast<double>(value));
            if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
            if (static_cast<T>(std::strtod(first, nullptr)) == value || value != value) return {first + n, std::errc()};
        }
        return {last, std::errc::value_too_large};
    } else if constexpr (std::is_floating_point_v<T>) {
        return fixed ? std::to_chars(first, last, value, std::chars_format::fixed) : std::to_chars(first, last, value);
    } else {
        return std::to_chars(first, last, value);
    }
}

}  // namespace st
