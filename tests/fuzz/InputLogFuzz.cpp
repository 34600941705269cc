// Any file given to --replay: loaded as a log that holds what it claims, or refused with a reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/InputLog.h"
#include "fuzz/FuzzCheck.h"

using st::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string why;
    const auto log = st::InputLog::Read(in, "fuzz", why);
    if (!log) {
        Check(!why.empty(), "a refused log without a reason");
        return 0;
    }
    // What the replay relies on: frame times it can step by, screens it can map to.
    const st::RunSettings& s = log->settings;
    Check(s.adLoadFail >= 0 && s.adLoadFail <= 1 && s.adShowFail >= 0 && s.adShowFail <= 1, "a fraction out of range");
    Check(s.adLatency >= 0 && std::isfinite(s.adLatency), "a latency out of range");
    for (const st::LoggedFrame& f : log->frames) {
        Check(f.dt > 0 && f.dt <= 1, "a time step out of range");
        Check(f.screen.x > 0 && f.screen.y > 0 && std::isfinite(f.screen.x) && std::isfinite(f.screen.y),
              "a screen size out of range");
    }
    return 0;
}
