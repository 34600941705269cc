#pragma once
// The game's physics is built for x86-64-v2 (SSE4.1 row solvers, one code path everywhere):
// on an older processor it would die on its first step, so main asks first.
#include <string>

namespace st {

/// The first x86-64-v2 feature this processor lacks, as a player would read it; empty when it
/// has them all or the build is not for x86-64.
std::string MissingCpuFeature();

}  // namespace st
