#pragma once
// The built-in player online: finds a game (a quick match, or the private room of a code), lets
// the classic player play this side's turns, asks for a rematch until it has seen the games it
// was told to play end, then leaves; a search that fails or a connection lost for good sends it
// home and ends its run. Feed() runs before each frame, before the classic player's.
#include <string>

namespace st {

class World;

class OnlineBot {
public:
    struct Options {
        int games = 1;
        std::string room;  // empty: quick matches
    };
    explicit OnlineBot(Options options) : options_(std::move(options)) {}

    void Feed(World& world);
    bool Done() const { return done_; }
    int GamesEnded() const { return gamesEnded_; }
    const char* Waiting() const;

private:
    Options options_;
    bool asked_ = false;
    bool rematchAsked_ = false;
    int gamesEnded_ = 0;
    int wait_ = 0;
    bool done_ = false;
    const char* waiting_ = "the online play";
};

}  // namespace st
