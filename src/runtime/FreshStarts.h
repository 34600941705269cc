#pragma once
// Where a run begins its board games ("solo", "stack", "infinite") each in a fresh scene of its
// own (new world, physics, random draws and advertising), exactly as a run opened on that game
// begins it, so that a game's recording replays on its own. The page asked to start one hands
// the start over instead of starting it.
#include <string_view>

namespace st {

class FreshStarts {
public:
    virtual ~FreshStarts() = default;
    /// True when `game` is to begin in a fresh scene rather than in this one.
    virtual bool Wanted(std::string_view game) const = 0;
    /// Begins `game` in a fresh scene as soon as no advertisement is on screen; false, and
    /// nothing done, while a game is waiting to begin already.
    virtual bool Begin(std::string_view game) = 0;
};

}  // namespace st
