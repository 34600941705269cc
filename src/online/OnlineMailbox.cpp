/*
 * Post wraps an event in a queued task, and the task itself compares generations when it runs, so
 * Begin, End or destruction cancels whatever is still waiting without touching the queue.
 */
#include "online/OnlineMailbox.h"

#include <utility>
#include <variant>

namespace st {

namespace {

OnlineStatus After(const OnlineEvent& event, OnlineStatus before) {
    if (std::holds_alternative<HelloEvent>(event)) return OnlineStatus::InRoom;
    if (const auto* lost = std::get_if<ConnectionLostEvent>(&event))
        return lost->comingBack ? OnlineStatus::Reconnecting : OnlineStatus::Idle;
    if (std::holds_alternative<OnlineErrorEvent>(event)) return OnlineStatus::Idle;
    return before;
}

}  // namespace

OnlineMailbox::OnlineMailbox(MainThreadQueue& queue) : queue_(queue) {}

OnlineMailbox::~OnlineMailbox() { state_->alive = false; }

void OnlineMailbox::SetListener(OnlineClient::Listener listener) { state_->listener = std::move(listener); }

OnlineStatus OnlineMailbox::Status() const { return state_->status; }

int OnlineMailbox::Begin() {
    state_->status = OnlineStatus::Matching;
    return ++state_->generation;
}

void OnlineMailbox::End() {
    state_->status = OnlineStatus::Idle;
    ++state_->generation;
}

void OnlineMailbox::Post(int generation, OnlineEvent event) {
    // The task holds its own reference to the state, so it can outlive the mailbox and still read
    // alive. The status changes first, so a listener that asks for it sees the new value.
    queue_.Post([state = state_, generation, event = std::move(event)] {
        if (!state->alive || state->generation != generation) return;
        state->status = After(event, state->status);
        if (state->listener) state->listener(event);
    });
}

}  // namespace st
