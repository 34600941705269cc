#include "app/CpuCheck.h"

namespace st {

std::string MissingCpuFeature() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    // x86-64-v2, as the physics is compiled for, less the flags no compiler can test for.
    if (!__builtin_cpu_supports("sse3")) return "SSE3";
    if (!__builtin_cpu_supports("ssse3")) return "SSSE3";
    if (!__builtin_cpu_supports("sse4.1")) return "SSE4.1";
    if (!__builtin_cpu_supports("sse4.2")) return "SSE4.2";
    if (!__builtin_cpu_supports("popcnt")) return "POPCNT";
#endif
    return {};
}

}  // namespace st
