#pragma once
// Packs bytes as one gzip member (zlib, best compression), as the boards take a recording.
#include <string>
#include <string_view>

namespace st {

/// The gzip of `data`; empty only when zlib fails.
std::string Gzip(std::string_view data);

}  // namespace st
