/*
 * Feeds logged frames into the input one at a time, then compares the final stick poses. NextDt
 * must be read before Feed, which moves on to the next frame.
 */
#include "app/InputReplay.h"

#include <cstdio>

namespace st {

namespace {
std::string Text(Vec3 v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.6g, %.6g, %.6g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buffer;
}
}  // namespace

void InputReplay::Feed(Input& input) {
    if (Done()) return;
    const LoggedFrame& f = log_.frames[next_++];
    // The size goes first because the pointer axes scale with it.
    input.SetScreenSize(f.screen);
    ApplyInputFrame(f.input, input);
}

std::string InputReplay::Divergence(const std::vector<StickPose>& now) const {
    const std::vector<StickPose>& then = log_.end;
    if (now.size() != then.size())
        return std::to_string(now.size()) + " sticks are left where the recording had " + std::to_string(then.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        // The match is exact, while Text prints six significant digits, so two differing positions
        // may read the same in the message.
        if (now[i] == then[i]) continue;
        return "stick " + std::to_string(i + 1) + " of " + std::to_string(now.size()) + " is at " +
               Text(now[i].position) + " where the recording had it at " + Text(then[i].position) +
               (now[i].position == then[i].position ? ", turned otherwise" : "");
    }
    return {};
}

}  // namespace st
