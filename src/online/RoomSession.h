#pragma once
// One seat in one room, apart from any transport: it reads the server's frames (join, refusal,
// room messages), says what to answer, and decides what an end of the connection means (gone for
// good, or a held seat to take back with the token). The desktop and browser clients share it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "online/Matchmaking.h"
#include "online/OnlineEvents.h"
#include "online/RoomCodec.h"

namespace st {

class RoomSession {
public:
    struct Step {
        std::vector<OnlineEvent> events;
        std::optional<Frame> reply;  // to send at once
        std::string note;            // a frame skipped, and why: for the log
    };
    struct Ending {
        std::optional<OnlineEvent> event;
        bool comeBack = false;  // try to take the seat again
    };

    /// A fresh reservation (a new room), or the same room's again when coming back.
    void Begin(const Reservation& reservation, bool comingBack);
    Step OnFrame(std::span<const std::uint8_t> frame);
    /// The socket ended: `code` is the close code (1006 when none came), `leaving` that this
    /// client left on purpose.
    Ending OnClose(int code, std::string_view reason, bool leaving);

    const Reservation& Seat() const { return reservation_; }
    /// The path of the WebSocket for the reservation in hand.
    std::string SocketPath() const;
    const std::string& Token() const { return token_; }
    bool Joined() const { return joined_; }
    int ReconnectSeconds() const { return reconnectSeconds_; }

private:
    Reservation reservation_;
    std::string token_;
    bool comingBack_ = false;
    bool joined_ = false;
    bool refused_ = false;
    bool gameStarted_ = false;
    int sticks_ = 0;
    int reconnectSeconds_ = 0;
};

}  // namespace st
