#pragma once
// The desktop's online client: matchmaking over HTTP with libcurl and the room over a WebSocket
// with libwebsockets, both on one worker thread of the client's own. Events reach the listener
// through the main-thread queue; after Leave() or destruction none arrives.
#include <memory>

#include "online/Matchmaking.h"
#include "online/OnlineClient.h"
#include "runtime/MainThreadQueue.h"

namespace st {

struct OnlineTimeouts {
    int connectMs = 3000;    // a matchmaking call's connection
    int requestMs = 10000;   // a matchmaking call, whole
    int socketSeconds = 5;   // the room's WebSocket handshake
    int pingSeconds = 4;     // quiet this long: the client pings
    int hangupSeconds = 10;  // quiet this long: the connection is lost
};

class LwsOnlineClient final : public OnlineClient {
public:
    /// `mainThread` runs the listener and must outlive the client.
    LwsOnlineClient(MainThreadQueue& mainThread, ServerAddress server, OnlineTimeouts timeouts = {});
    /// Stops the worker; the room's socket closes as a lost connection would (the seat is held).
    ~LwsOnlineClient() override;
    LwsOnlineClient(const LwsOnlineClient&) = delete;
    LwsOnlineClient& operator=(const LwsOnlineClient&) = delete;

    void SetListener(Listener listener) override;
    OnlineStatus Status() const override;
    void QuickMatch() override;
    void CreateRoom() override;
    void JoinRoom(std::string_view code) override;
    void Take(int stick) override;
    void Move(int stick, const StickPose& pose, std::uint32_t seq) override;
    void EndTurn(const TurnReport& report) override;
    void Rematch() override;
    void Leave() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
