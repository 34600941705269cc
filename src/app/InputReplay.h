#pragma once
// Plays a loaded input log back into a headless run (--replay): each frame's logged input and
// time step, then a comparison of where the sticks ended with where the recording left them.
#include <string>
#include <vector>

#include "app/InputLog.h"

namespace st {

class InputReplay {
public:
    explicit InputReplay(InputLog log) : log_(std::move(log)) {}

    bool Done() const { return next_ >= log_.frames.size(); }
    /// The time step of the frame that Feed gives next; not when Done.
    float NextDt() const { return log_.frames[next_].dt; }
    /// The session's input feed: the next frame's input (after Input::BeginFrame).
    void Feed(Input& input);
    /// Empty when the sticks stand as the recording ended, else one line on how they differ.
    std::string Divergence(const std::vector<StickPose>& now) const;

private:
    InputLog log_;
    std::size_t next_ = 0;
};

}  // namespace st
