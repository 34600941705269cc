#pragma once
// A built-in player reads the boards' word on its game before it plays again, as a person would:
// it waits while the game-over line says "sending…" or "verifying…", for at most kMaxFrames
// frames a game (a server that stopped answering keeps saying "verifying…").
#include <string>

namespace st {

class World;

class VerdictWait {
public:
    static constexpr int kMaxFrames = 20 * 60;

    /// A game ended: the next Waiting may wait again.
    void GameEnded() { frames_ = 0; }
    /// True, for this frame, while the boards' word is on its way.
    bool Waiting(const World& world);

private:
    int frames_ = 0;
};

}  // namespace st
