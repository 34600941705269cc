#pragma once
// Text from outside the program (a server's answer, an address, a path, a device's name) made safe
// for one debug-log line: control bytes, invalid UTF-8 and backslashes escaped, the rest as it is,
// cut at `limit` bytes on a whole escape or character with a note of the full length.
#include <cstddef>
#include <string>
#include <string_view>

namespace st {

inline constexpr std::size_t kLogTextLimit = 200;

/// `text` with \n \r \t \\ and \xNN escapes; longer than `limit` bytes, the part that fits and "… (N bytes)".
std::string LogText(std::string_view text, std::size_t limit = kLogTextLimit);

}  // namespace st
