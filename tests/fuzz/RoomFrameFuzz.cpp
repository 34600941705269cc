// A server's frames of any bytes, one after another as a room would get them: the input is split
// into frames, each after its length in two bytes (little end first), the first joins the room (a well-formed join is
// put first half the time). Nothing may throw or crash, and every event that comes out holds what the client relies on:
// seats 0 or 1, sticks inside the tower the hello announced, 7 numbers a stick in range, a turn's hash that is its
// poses'.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "online/PoseHash.h"
#include "online/RoomSession.h"

namespace st {
namespace {

using fuzz::Check;

void CheckPoses(const std::vector<float>& poses, int sticks) {
    Check(poses.size() == 7u * static_cast<std::size_t>(sticks), "poses for the whole tower");
    for (std::size_t i = 0; i < poses.size(); ++i)
        Check(std::isfinite(poses[i]) && std::abs(poses[i]) <= (i % 7 < 3 ? 1000.0f : 1.0f), "pose numbers in range");
}

struct Watch {
    int sticks = 0;
    void operator()(const HelloEvent& e) {
        Check(e.seat == 0 || e.seat == 1, "hello seat");
        Check(e.sticks >= 1 && e.sticks <= kMaxSticks, "hello sticks");
        if (e.tower) CheckPoses(e.tower->poses, e.sticks);
        sticks = e.sticks;
    }
    void operator()(const MatchEvent& e) {
        Check(e.state.turn == 0 || e.state.turn == 1, "match turn");
        Check(e.state.winner >= -1 && e.state.winner <= 1, "match winner");
    }
    void operator()(const TakeEvent& e) { Check(e.stick >= 0 && e.stick < sticks, "take stick"); }
    void operator()(const MoveEvent& e) { Check(e.stick >= 0 && e.stick < sticks, "move stick"); }
    void operator()(const TurnEvent& e) {
        Check(e.stick >= -1 && e.stick < sticks, "turn stick");
        CheckPoses(e.poses, sticks);
        Check(PoseHash(e.poses) == e.hash, "turn hash");
    }
    void operator()(const WaitingEvent& e) { Check(e.seat == 0 || e.seat == 1, "waiting seat"); }
    void operator()(const RefusedEvent& e) { Check(e.code.size() <= 32, "refused code"); }
    void operator()(const ShutdownEvent&) {}
    void operator()(const ConnectionLostEvent&) {}
    void operator()(const OnlineErrorEvent&) {}
};

}  // namespace
}  // namespace st

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace st;
    RoomSession session;
    session.Begin(Reservation{"ROOMID", "s", "p", {"127.0.0.1", 2567}}, false);
    std::span<const std::uint8_t> rest(data, size);
    if (!rest.empty() && rest[0] & 1) {
        const std::uint8_t join[] = {0x0a, 0x02, 't', 'k', 0x04, 'n', 'o', 'n', 'e'};
        session.OnFrame(join);
    }
    if (!rest.empty()) rest = rest.subspan(1);
    Watch watch;
    while (rest.size() >= 2) {
        const std::size_t n = std::min<std::size_t>(rest[0] | (rest[1] << 8), rest.size() - 2);
        const auto frame = rest.subspan(2, n);
        for (const OnlineEvent& event : session.OnFrame(frame).events) std::visit(watch, event);
        rest = rest.subspan(2 + n);
    }
    session.OnClose(1006, "", false);
    return 0;
}
