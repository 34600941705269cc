#include "ads/LoadRetry.h"

#include <algorithm>
#include <utility>

#include "runtime/Component.h"
#include "runtime/Routine.h"
#include "runtime/World.h"

namespace st {

namespace {

Routine LoadAfter(float seconds, std::function<void()> load) {
    co_await WaitSeconds{seconds};
    load();
}

// The routine wakes within this much of its time (see Routine::Ready); the same here, so that a
// failure of the retry's own load is never taken for one reported while it waits.
constexpr double kWakeTolerance = 1e-5;

}  // namespace

void LoadRetry::Failed(Component& owner, std::function<void()> load) {
    const double now = owner.world().Time();
    if (now + kWakeTolerance < due_) return;
    due_ = now + static_cast<double>(wait_);
    owner.StartRoutine(LoadAfter(wait_, std::move(load)));
    wait_ = std::min(wait_ * 2.0f, kLongestWaitSeconds);
}

}  // namespace st
