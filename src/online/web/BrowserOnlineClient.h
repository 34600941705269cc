#pragma once
// The page's online client: matchmaking with the browser's fetch and the room over the browser's
// WebSocket (Emscripten's WebSocket API), all on the page's one thread; events reach the listener
// through the main-thread queue, as on the desktop.
#include <memory>

#include "online/Matchmaking.h"
#include "online/OnlineClient.h"
#include "runtime/MainThreadQueue.h"

namespace st {

class BrowserOnlineClient final : public OnlineClient {
public:
    struct Impl;

    BrowserOnlineClient(MainThreadQueue& mainThread, ServerAddress server);
    /// Closes the room's socket as a lost connection would; calls under way are dropped.
    ~BrowserOnlineClient() override;
    BrowserOnlineClient(const BrowserOnlineClient&) = delete;
    BrowserOnlineClient& operator=(const BrowserOnlineClient&) = delete;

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
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
