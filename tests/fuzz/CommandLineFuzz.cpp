// Any command line (the input split at NULs into arguments): parsed, or refused with a
// UsageError; any other exception escapes and is reported as a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "fuzz/FuzzCheck.h"

using st::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    if (size == 0) args.clear();
    try {
        const st::GameOptions o = st::GameOptions::Parse(args);
        Check(o.width >= 100 && o.width <= 8192 && o.height >= 100 && o.height <= 8192, "a size out of range");
        Check(o.adLoadFail >= 0 && o.adLoadFail <= 1 && o.adShowFail >= 0 && o.adShowFail <= 1,
              "a fraction out of range");
        Check(o.games >= 1 && (!o.frames || *o.frames >= 1) && (!o.seconds || *o.seconds > 0), "a count out of range");
        Check(o.replay.empty() || (o.headless && o.record.empty() && !o.bot), "a replay that is not alone");
    } catch (const st::UsageError& e) {
        Check(*e.what() != '\0', "a usage error without a message");
    }
    return 0;
}
