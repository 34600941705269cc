#pragma once
// The options the benchmarks run the game with: headless, seeded, started on one page.
#include "app/GameOptions.h"

namespace st::bench {

inline GameOptions HeadlessOptions(const char* start) {
    GameOptions options;
    options.headless = true;
    options.start = start;
    options.seed = 1;
    return options;
}

}  // namespace st::bench
