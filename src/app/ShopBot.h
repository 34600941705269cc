#pragma once
// A built-in player for the shop, through the input a person gives: it presses each locked entry
// it can pay for (the advertised one, then those its gems cover, in order), earns gems with the
// free-gems advertisement while a locked entry is out of reach, and when every entry is open
// chooses the last one and is done. It reads only what the page shows. Feed() runs before each frame.
#include "runtime/Input.h"
#include "runtime/Math.h"

namespace st {

class Component;
class World;

class ShopBot {
public:
    void Feed(World& world, Input& input);
    bool Done() const { return done_; }
    /// What the player waits for now, to name when it gets nowhere: "an advertisement".
    const char* Waiting() const { return waiting_; }

private:
    bool Press(Input& input, const Component* control, const char* waiting);

    bool done_ = false;
    bool release_ = false;
    bool finishing_ = false;
    int cooldown_ = 0;
    const char* waiting_ = "the shop";
    Vec2 pointer_{};
};

}  // namespace st
