#pragma once
// What a run starts from besides its input (the head of an input log): replaying a run's input
// from these gives the same scene and draws.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/GameOptions.h"

namespace st {

/// What a run starts from besides its input: replaying these gives the same scene and draws.
struct RunSettings {
    std::uint64_t seed = 0;
    std::string start = "home";
    std::string ads = "a";
    double adLoadFail = 0, adShowFail = 0, adLatency = 1;

    static RunSettings Of(const GameOptions& options);
    void ApplyTo(GameOptions& options) const;
};

/// The games with boards ("solo", "stack", "infinite"): each begins afresh and can be sent.
bool IsBoardGame(std::string_view start);

}  // namespace st
