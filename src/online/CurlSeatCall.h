#pragma once
// One matchmaking call on libcurl, blocking the calling thread (the desktop client's worker): a
// POST within the given times that a predicate can abort, answered with a reservation or a line
// that says why there is none.
#include <functional>
#include <variant>

#include "online/Matchmaking.h"

namespace st {

struct SeatCallLimits {
    int connectMs = 3000;
    int totalMs = 10000;
};

/// `abandoned` is asked while the call runs; once it says yes, the call stops.
std::variant<Reservation, SeatRefusal> CallForSeat(const ServerAddress& server, const SeatRequest& request,
                                                   SeatCallLimits limits, const std::function<bool()>& abandoned);

}  // namespace st
