#pragma once
// The matchmaking calls of the server (HTTP POST with a JSON body) and their answers: a seat
// reservation, checked before the client connects anywhere, or a refusal said in one line.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace st {

/// Where the matchmaking calls go: an http:// address of a host name or IPv4 address and a port.
struct ServerAddress {
    std::string host;
    int port = 0;
    std::string Text() const { return host + ":" + std::to_string(port); }
};
std::optional<ServerAddress> ParseServerUrl(std::string_view url);

struct SeatRequest {
    std::string path;  // /matchmake/METHOD/NAME
    std::string body;  // JSON
};
SeatRequest QuickMatchRequest();
SeatRequest CreateRoomRequest();
/// `code` as RoomCodeFromTyped gives it.
SeatRequest JoinRoomRequest(std::string_view code);
SeatRequest ReconnectRequest(std::string_view roomId, std::string_view token);

/// A private room's code from what a player typed (spaces dropped, upper-cased), or none when it
/// cannot be one: six letters without I, L, O, Q, U.
std::optional<std::string> RoomCodeFromTyped(std::string_view typed);

struct Reservation {
    std::string roomId;
    std::string sessionId;
    std::string processId;
    ServerAddress room;  // the process that holds the room
};
struct SeatRefusal {
    int code = 0;  // the server's code, 0 when the answer was not one
    std::string line;
};
std::variant<Reservation, SeatRefusal> ReadReservation(long status, std::string_view body);

/// The room's WebSocket path; with a token, the path that takes a held seat back.
std::string RoomSocketPath(const Reservation& r, std::string_view token = {});

/// Ids and tokens as the server's engine makes them: 1..64 of [A-Za-z0-9_-].
bool PlainId(std::string_view id);

}  // namespace st
