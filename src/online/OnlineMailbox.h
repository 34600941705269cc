#pragma once
// Where an online client's events meet the main thread: each request (a search, a room) has a
// generation, events are posted with theirs through the MainThreadQueue, and only those of the
// current one reach the listener, so nothing of a room the player left arrives later. It also
// keeps the client's status as the delivered events set it.
#include <memory>

#include "online/OnlineClient.h"
#include "runtime/MainThreadQueue.h"

namespace st {

class OnlineMailbox {
public:
    explicit OnlineMailbox(MainThreadQueue& queue);
    /// Events still in the queue are dropped.
    ~OnlineMailbox();
    OnlineMailbox(const OnlineMailbox&) = delete;
    OnlineMailbox& operator=(const OnlineMailbox&) = delete;

    // Main thread.
    void SetListener(OnlineClient::Listener listener);
    OnlineStatus Status() const;
    /// A new request: what was in flight for earlier ones is dropped. Returns its generation.
    int Begin();
    /// The player left: back to Idle, nothing in flight is delivered.
    void End();

    /// Any thread.
    void Post(int generation, OnlineEvent event);

private:
    struct State {
        bool alive = true;
        OnlineClient::Listener listener;
        OnlineStatus status = OnlineStatus::Idle;
        int generation = 0;
    };
    MainThreadQueue& queue_;
    const std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace st
