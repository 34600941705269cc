#pragma once
// The registry of one game's event bus. LLEvent's static operations act on the current
// GameContext's; the registry itself is private to the bus.
#include <memory>

namespace st {

class EventBus {
public:
    EventBus();
    ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    /// Defined where the bus is: nothing else can look inside.
    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace st
