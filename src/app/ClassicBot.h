#pragma once
// A built-in player for the classic game. It plays through the input a person gives: a press on
// a stick that the rules allow, a drag out of the tower along the stick's axis, a release; and at
// game over a press on the popup's controls. Feed() runs before each frame.
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Input.h"
#include "runtime/Math.h"
#include "runtime/Random.h"

namespace st {

class World;
class GamePage;

class ClassicBot {
public:
    struct Options {
        int games = 1;           // restart until this many games have ended
        bool takeBonus = false;  // watch the rewarded advertisement at each game over
        std::uint64_t seed = 0;
    };
    explicit ClassicBot(Options options) : options_(options), random_(options.seed ^ 0x5eedb07ULL) {}

    /// Decides this frame's input; call after Input::BeginFrame and before the frame runs.
    void Feed(World& world, Input& input);
    /// Every game played, and the last game-over popup dealt with.
    bool Done() const { return done_; }
    int GamesEnded() const { return gamesEnded_; }

private:
    enum class State { Settle, Drag, Release, AwaitStick, GameOver, AwaitBonus, Restart };

    bool MyTurn(const GamePage& page) const;
    bool ChooseStick(World& world, GamePage& page, Input& input);
    bool PressButton(World& world, Input& input, const char* path);

    Options options_;
    Random random_;
    State state_ = State::Settle;
    int wait_ = 60;  // frames to let the tower settle before the first pull
    int gamesEnded_ = 0;
    bool done_ = false;
    Ref<GameObject> held_;
    Vec2 pointer_{};
    Vec2 step_{};  // pointer movement per frame while dragging
    int dragFrames_ = 0;
    bool releaseButton_ = false;  // a UI press is let go in the next frame
};

}  // namespace st
