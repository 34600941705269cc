#pragma once
// What the online pages show, as the online play keeps it: where the player is (searching,
// waiting for a friend, playing, a game over, the connection lost), the room's code, whose turn,
// each side's score and wins, the turn clock and the connection.
#include <string>

namespace st {

enum class OnlineStage {
    Off,        // no server address: online play is off
    Idle,       // in no room
    Searching,  // asking for a seat or connecting
    Waiting,    // in a room, no opponent yet (a private room shows its code)
    Playing,
    Over,   // a game ended: the winner's popup with REMATCH and HOME
    Lost,   // the connection is gone for good: "connection lost"
    Failed  // a search failed: `line` says why
};

enum class OnlineLink {
    Good,
    Reconnecting,  // this side lost the connection and is taking its seat again
    OpponentAway   // the opponent dropped and has `opponentSeconds` to come back
};

struct OnlineView {
    OnlineStage stage = OnlineStage::Idle;
    std::string line;  // one line for the player: why a search failed, why the game ended
    std::string code;  // a private room's code, to give a friend
    bool myTurn = false;
    int myScore = 0, opponentScore = 0;
    int myWins = 0, opponentWins = 0;
    float clockSeconds = 0;       // left of the turn clock
    float clockTotalSeconds = 0;  // the whole turn
    bool clockRunning = false;
    OnlineLink link = OnlineLink::Good;
    int opponentSeconds = 0;
    // Once a game is over.
    bool iWon = false;
    bool noWinner = false;  // the server went down first
    std::string reason;     // "fell", "clock", "left", "shutdown"
    bool rematchAsked = false, opponentAskedRematch = false;
    bool opponentLeft = false;  // the opponent is gone for good: no rematch
};

}  // namespace st
