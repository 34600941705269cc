#pragma once
// What an online run saw, for its report: the room, each game's turns as this side played or
// watched them (with how far the watched tower was from the peer's at each turn's end), and the
// moments the player was told something (a search failed, the connection was lost).
#include <cstdint>
#include <string>
#include <vector>

namespace st {

struct OnlineTurnRecord {
    int turn = 0;
    int side = 0;
    bool mine = false;
    int stick = -1;  // the one put on top, as the room names it; -1 after a fall
    bool fell = false;
    std::uint32_t hash = 0;
    int moves = 0;           // the held stick's places sent (mine) or played back (watched)
    int heldFrames = 0;      // frames the stick was held (mine: dragged here; watched: played back)
    float diffMm = -1;       // watched: the largest stick difference before easing; -1 when not measured
    int diffStick = -1;      // watched: where it was, as the room names the sticks after the turn
    float afterEaseMm = -1;  // watched: the same once eased onto the peer's poses
    bool landed = true;      // watched: this screen's stick put on top had landed when compared
    bool hashMatched = false;
};

struct OnlineGameRecord {
    int game = 0;
    int winner = -1;
    std::string reason;
    bool iWon = false;
    std::vector<OnlineTurnRecord> turns;
};

struct OnlineEventRecord {
    double t = 0;  // seconds since the online play began, on the wall clock
    std::string what;
    std::string line;
};

struct OnlineRecord {
    std::string server;
    int seat = -1;
    std::string room;
    std::string code;
    std::vector<OnlineGameRecord> games;
    std::vector<OnlineEventRecord> events;
    std::string finalStage;
};

}  // namespace st
