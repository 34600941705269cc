#pragma once
// A built-in player for the classic game that plays as a careful person: it waits for the tower to
// stand still, takes a stick whose row keeps its support (a side stick while the middle stays),
// pulls it out slowly along its axis, and pushes it back and lets go when the rest of the tower
// moves. It sees only what is drawn (the sticks' poses), the turn and the controls, and plays
// through a person's input: a press on a stick, a drag, a release; at game over the popup's
// controls. Feed() runs before each frame.
#include <string>
#include <vector>

#include "app/TowerSight.h"
#include "app/VerdictWait.h"
#include "runtime/GameObject.h"
#include "runtime/Input.h"
#include "runtime/Math.h"
#include "runtime/Random.h"

namespace st {

class Component;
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
    /// What the player waits for now, to name when it gets nowhere: "an advertisement".
    const char* Waiting() const;

private:
    enum class State { Settle, Drag, PushBack, AwaitStick, GameOver, AwaitBonus, Restart };

    bool MyTurn(const GamePage& page) const;
    /// Waits for the tower to stand still; true once it has for a while (or long enough was spent).
    bool Calm(const TowerSight& now);
    bool ChooseStick(World& world, GamePage& page, Input& input, const TowerSight& sight);
    void Drag(Input& input, const TowerSight& sight);
    bool PressButton(Input& input, const Component* control);

    Options options_;
    Random random_;
    State state_ = State::Settle;
    int wait_ = 60;  // frames to let the tower settle before the first pull
    VerdictWait verdict_;
    int gamesEnded_ = 0;
    bool done_ = false;
    TowerSight sight_;      // this frame's look
    TowerSight lastLook_;   // the previous frame's, to see motion
    TowerSight pressLook_;  // at the press, to see what the pull disturbs
    int stillFrames_ = 0;
    int settleFrames_ = 0;
    std::vector<Ref<GameObject>> shunned_;  // sticks that moved others when pulled, until one comes out
    Ref<GameObject> held_;
    Vec2 pointer_{};
    Vec2 unitStep_{};  // pointer movement for one world unit of pull
    float pulled_ = 0;
    bool committed_ = false;  // this pull goes through whatever moves
    int awaitFrames_ = 0;
    bool pageShown_ = false;
    bool myTurn_ = false;
    bool releaseButton_ = false;  // a UI press is let go in the next frame
};

}  // namespace st
