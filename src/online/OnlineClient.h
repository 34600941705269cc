#pragma once
// A client of the online-play server: finds a room, plays in it, and reports back through a
// listener that runs on the main thread (drained with the runtime's MainThreadQueue), so network
// work never blocks a frame. One room at a time; calls are main-thread only and never block.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "online/OnlineEvents.h"

namespace st {

enum class OnlineStatus {
    Idle,         // in no room
    Matching,     // asking for a seat, or connecting to the room
    InRoom,       // joined: room messages flow
    Reconnecting  // the connection was lost; taking the seat again
};

/// The end of a turn as the active side saw it. The hash is computed from `poses`.
struct TurnReport {
    int stick = -1;  // the stick that went on top; ignored when `fell`
    std::vector<float> poses;
    bool fell = false;
};

class OnlineClient {
public:
    using Listener = std::function<void(const OnlineEvent&)>;
    virtual ~OnlineClient() = default;

    virtual void SetListener(Listener listener) = 0;
    virtual OnlineStatus Status() const = 0;

    /// Joins a waiting player or waits for one.
    virtual void QuickMatch() = 0;
    /// A private room; its code comes in HelloEvent::code.
    virtual void CreateRoom() = 0;
    /// A private room by its code, as typed: case does not matter; a malformed code fails at once.
    virtual void JoinRoom(std::string_view code) = 0;

    virtual void Take(int stick) = 0;
    virtual void Move(int stick, const StickPose& pose, std::uint32_t seq) = 0;
    virtual void EndTurn(const TurnReport& report) = 0;
    virtual void Rematch() = 0;
    /// Leaves the room on purpose (a running game is lost), or cancels a search. No event follows.
    virtual void Leave() = 0;
};

}  // namespace st
