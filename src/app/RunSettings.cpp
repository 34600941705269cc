/*
 * Copies the options that fix a run's start out of GameOptions and back, leaving its other options
 * alone.
 */
#include "app/RunSettings.h"

namespace st {

// The values are matched by position, so they must follow the struct's field order.
RunSettings RunSettings::Of(const GameOptions& o) {
    return {o.seed, o.start, o.ads, o.adLoadFail, o.adShowFail, o.adLatency};
}

void RunSettings::ApplyTo(GameOptions& o) const {
    o.seed = seed;
    o.start = start;
    o.ads = ads;
    o.adLoadFail = adLoadFail;
    o.adShowFail = adShowFail;
    o.adLatency = adLatency;
}

bool IsBoardGame(std::string_view start) { return start == "solo" || start == "stack" || start == "infinite"; }

}  // namespace st
