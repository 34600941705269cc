#pragma once
// A built-in player for the stacking games, through the input a person gives: a press on the
// play area when the sliding stick is nearly over its place (a little off, and now and then late
// on purpose), RETRY when the stack tower offers it, and the game-over popup's restart until
// enough games have ended. Feed() runs before each frame.
#include <cstdint>

#include "app/VerdictWait.h"
#include "runtime/GameObject.h"
#include "runtime/Input.h"
#include "runtime/Math.h"
#include "runtime/Random.h"
#include "runtime/Ref.h"

namespace st {

class Component;
class World;
struct GamePages;

class StackingBot {
public:
    struct Options {
        int games = 1;
        std::uint64_t seed = 0;
    };
    explicit StackingBot(Options options) : options_(options), random_(options.seed ^ 0x57ac4b07ULL) {}

    void Feed(World& world, Input& input);
    bool Done() const { return done_; }
    int GamesEnded() const { return gamesEnded_; }
    /// What the player waits for now, to name when it gets nowhere: "an advertisement to end".
    const char* Waiting() const { return waiting_; }

private:
    void PlayStack(const GamePages& pages, Input& input);
    void PlayInfinite(const GamePages& pages, Input& input);
    // Presses `control` if it is shown; false otherwise.
    bool Press(Input& input, const Component* control);
    void Tap(World& world, Input& input);
    // The player ends a game at its popup: counts it, then restarts or stops.
    void GameEnded(Input& input, const Component* restart);
    // Where along its slide the player means to stop the next stick, drawn once per stick.
    float Aim(const Ref<GameObject>& stick, float length, int score);

    Options options_;
    Random random_;
    int gamesEnded_ = 0;
    bool done_ = false;
    bool release_ = false;
    bool overSeen_ = false;
    int cooldown_ = 0;
    VerdictWait verdict_;
    const char* waiting_ = "a game page";
    // A handle, not an address: a new stick may take the place in memory of one just destroyed,
    // and must still get an aim of its own.
    Ref<GameObject> aimedAt_;
    float aim_ = 0;
    Vec2 pointer_{};
};

}  // namespace st
