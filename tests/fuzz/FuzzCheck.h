#pragma once
// A broken property in a fuzz target: say which and abort, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace st::fuzz {

[[noreturn]] inline void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void Check(bool ok, std::string_view what) {
    if (!ok) Fail(what);
}

}  // namespace st::fuzz
