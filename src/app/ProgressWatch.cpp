#include "app/ProgressWatch.h"

namespace st {

bool ProgressWatch::Advance(double dt) {
    sinceLook_ += dt;
    still_ += dt;
    // Frame times do not add up to whole seconds exactly: a look is due a hair early rather than a frame late.
    return !last_ || sinceLook_ + 1e-6 >= kLookSeconds;
}

void ProgressWatch::Look(const BotProgress& now, double limitSeconds) {
    sinceLook_ = 0;
    if (!last_ || *last_ != now) {
        last_ = now;
        still_ = 0;
        return;
    }
    stalled_ = still_ + 1e-6 >= limitSeconds;
}

}  // namespace st
