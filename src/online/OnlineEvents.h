#pragma once
// What an online room tells the game, as plain values checked on arrival: each event is one
// message of the server (or the connection's end), handed to the main thread in arrival order.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace st {

/// x, y, z in the tower's frame, then the rotation as a unit quaternion qx, qy, qz, qw.
using StickPose = std::array<float, 7>;

enum class MatchPhase { Waiting, Playing, Over };
enum class SeatPresence { Present, Away, Gone, Empty };

/// The server's account of the match, sent whenever it changes.
struct MatchState {
    MatchPhase phase = MatchPhase::Waiting;
    int game = 0;
    std::uint32_t seed = 0;
    int first = 0;
    int turn = 0;
    int turnNumber = 1;
    bool started = false;
    std::array<int, 2> score{};
    std::array<int, 2> wins{};
    int winner = -1;
    std::string reason;  // "", "fell", "clock", "left", "shutdown"
    std::int64_t clockMs = 0;
    bool clockRunning = false;
    std::array<SeatPresence, 2> seats{SeatPresence::Empty, SeatPresence::Empty};
    std::array<bool, 2> rematch{};
    bool draining = false;
};

/// The last turn's tower, for a client coming back into a running game.
struct TowerSnapshot {
    int turn = 0;
    int seat = -1;   // the side that played it, when the server says
    int stick = -1;  // the stick it put on top; -1 after a fall or when the server does not say
    bool fell = false;
    std::vector<float> poses;  // 7 per stick
    std::uint32_t hash = 0;
};

struct HelloEvent {
    int seat = 0;
    std::string roomId;
    std::string code;  // the private room's code, or empty
    int sticks = 0;
    int turnSeconds = 0;
    int reconnectSeconds = 0;
    std::optional<TowerSnapshot> tower;
};
struct MatchEvent {
    MatchState state;
};
struct TakeEvent {
    int seat = 0;
    int stick = 0;
};
struct MoveEvent {
    int seat = 0;
    int stick = 0;
    StickPose pose{};
    std::uint32_t seq = 0;
};
struct TurnEvent {
    int seat = 0;
    int turn = 0;
    int stick = -1;  // -1 after a fall
    std::vector<float> poses;
    std::uint32_t hash = 0;
    bool fell = false;
};
/// The opponent dropped; it has `seconds` left to come back.
struct WaitingEvent {
    int seat = 0;
    int seconds = 0;
};
/// The server dropped one of this client's messages.
struct RefusedEvent {
    std::string code;
    std::string type;
};
/// The server is going down; a running game may finish within `seconds`.
struct ShutdownEvent {
    int seconds = 0;
};
/// The room's connection ended without this client leaving. While `comingBack`, the client is
/// trying to take its seat again (a HelloEvent follows if it does); otherwise it is over.
struct ConnectionLostEvent {
    std::string line;
    bool comingBack = false;
};
/// A request failed (matchmaking, joining): `line` says why, in words a player can read.
struct OnlineErrorEvent {
    std::string line;
};

using OnlineEvent = std::variant<HelloEvent, MatchEvent, TakeEvent, MoveEvent, TurnEvent, WaitingEvent, RefusedEvent,
                                 ShutdownEvent, ConnectionLostEvent, OnlineErrorEvent>;

}  // namespace st
