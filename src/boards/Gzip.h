#pragma once
// Packs bytes as one gzip member (zlib, best compression), as the boards take a recording: the
// desktop's Debian libz, and the page's the same zlib compiled for it (cmake/Web.cmake).
#include <string>
#include <string_view>

namespace st {

/// The gzip of `data`; empty only when zlib fails.
std::string Gzip(std::string_view data);

}  // namespace st
