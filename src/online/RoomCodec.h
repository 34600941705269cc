#pragma once
// The room's WebSocket frames as the server's engine writes them: a protocol code byte, then for
// room messages the type as a MessagePack string and one MessagePack payload. Encoding makes the
// client's messages; decoding checks every field of the server's (types, sizes, ranges) and turns
// anything else into a DecodeFailure, never an exception or a crash.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "online/OnlineClient.h"
#include "online/OnlineEvents.h"

namespace st {

enum class ProtocolCode : std::uint8_t { JoinRoom = 10, Error = 11, LeaveRoom = 12, RoomData = 13 };

using Frame = std::vector<std::uint8_t>;

/// Sticks a hello may announce: the decoder sizes its checks (indices, poses) by it.
inline constexpr int kMaxSticks = 3000;
/// A frame the client reads at most; the server never sends more than a tower's poses.
inline constexpr std::size_t kMaxFrameBytes = 1u << 18;

Frame EncodeJoinAck();
Frame EncodeLeave();
Frame EncodeTake(int stick);
Frame EncodeMove(int stick, const StickPose& pose, std::uint32_t seq);
/// Carries the hash of `report.poses`.
Frame EncodeTurn(const TurnReport& report);
Frame EncodeRematch();

/// The server's JOIN_ROOM: the reconnection token and the serializer's name.
struct JoinFrame {
    std::string token;
    std::string serializer;
};
/// The server's ERROR: a refused join, then the connection closes.
struct ErrorFrame {
    int code = 0;
    std::string message;
};
/// A well-formed room message of a type this client does not know: skipped.
struct UnknownMessage {
    std::string type;
};
struct DecodeFailure {
    std::string why;
};
using ServerFrame = std::variant<JoinFrame, ErrorFrame, OnlineEvent, UnknownMessage, DecodeFailure>;

/// `sticks` is the tower's size from the hello (0 before it: only a hello is accepted then).
ServerFrame DecodeServerFrame(std::span<const std::uint8_t> frame, int sticks);

}  // namespace st
