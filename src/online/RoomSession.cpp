/*
 * Follows a seat through cycles of Begin, OnFrame for what arrives, and OnClose when the socket
 * ends. A join must come first, since room messages are only noted and skipped until then. What
 * the frames recorded (the token, a started game, the seconds to return) lets OnClose choose
 * between giving up and asking for another try.
 */
#include "online/RoomSession.h"

#include <variant>

namespace st {

void RoomSession::Begin(const Reservation& reservation, bool comingBack) {
    // Coming back keeps token_, sticks_, gameStarted_ and reconnectSeconds_, which SocketPath, the
    // decoder and OnClose still need.
    if (!comingBack) *this = RoomSession();
    reservation_ = reservation;
    comingBack_ = comingBack;
    joined_ = false;
    refused_ = false;
}

std::string RoomSession::SocketPath() const { return RoomSocketPath(reservation_, comingBack_ ? token_ : ""); }

RoomSession::Step RoomSession::OnFrame(std::span<const std::uint8_t> frame) {
    Step step;
    ServerFrame decoded = DecodeServerFrame(frame, joined_ ? sticks_ : 0);
    if (auto* join = std::get_if<JoinFrame>(&decoded)) {
        // One join per connection: a second would replace the token. It must pass PlainId because
        // SocketPath uses it later.
        if (joined_ || join->serializer != "none" || !PlainId(join->token)) {
            step.note = "a join that does not fit";
            return step;
        }
        joined_ = true;
        token_ = join->token;
        step.reply = EncodeJoinAck();
    } else if (auto* error = std::get_if<ErrorFrame>(&decoded)) {
        // Remembered so that OnClose stays silent, as the refusal is reported right here.
        refused_ = true;
        const std::string line = "the room refused this client: " + error->message;
        if (comingBack_)
            step.events.push_back(ConnectionLostEvent{"could not come back: " + error->message, false});
        else
            step.events.push_back(OnlineErrorEvent{line});
    } else if (auto* event = std::get_if<OnlineEvent>(&decoded)) {
        if (!joined_) {
            step.note = "a room message before the join";
            return step;
        }
        if (auto* hello = std::get_if<HelloEvent>(event)) {
            sticks_ = hello->sticks;
            reconnectSeconds_ = hello->reconnectSeconds;
        } else if (auto* match = std::get_if<MatchEvent>(event)) {
            gameStarted_ = gameStarted_ || match->state.game > 0;
        }
        step.events.push_back(std::move(*event));
    } else if (auto* unknown = std::get_if<UnknownMessage>(&decoded)) {
        step.note = "a message of unknown type \"" + unknown->type + "\"";
    } else {
        step.note = std::get<DecodeFailure>(decoded).why;
    }
    return step;
}

RoomSession::Ending RoomSession::OnClose(int code, std::string_view reason, bool leaving) {
    Ending end;
    if (leaving || refused_) return end;  // nothing more to say
    if (!joined_) {
        const std::string where = reservation_.room.Text();
        // A failed return adds no event, only another try: the player already heard of the loss.
        if (comingBack_)
            end.comeBack = true;  // the room's process may be back within the window
        else
            end.event = OnlineErrorEvent{"could not reach the room at " + where};
        return end;
    }
    std::string why(reason.substr(0, 80));
    switch (code) {
        case 4000: end.event = ConnectionLostEvent{"the server closed the room", false}; return end;
        case 4002:
            end.event = ConnectionLostEvent{"the server dropped this client" + (why.empty() ? "" : ": " + why), false};
            return end;
        case 4201: end.event = ConnectionLostEvent{"the server went down", false}; return end;
        default: break;
    }
    // Before a game has started, the server holds no seat for a player who drops.
    end.comeBack = gameStarted_ && !token_.empty() && reconnectSeconds_ > 0;
    // Both flags agree: code 1006 in a started game, with a token and 20 seconds to return, gives
    // comeBack and comingBack true; before the first game both are false.
    end.event = ConnectionLostEvent{"connection lost", end.comeBack};
    return end;
}

}  // namespace st
