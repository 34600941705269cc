/*
 * Holds reports on a worker thread until they are due, then moves them to the main thread's queue,
 * and decides how simulated steps turn out. Post adds a report under the mutex and wakes Run,
 * which delivers the earliest first. Time is either real or moved only by Advance.
 */
#include "adnetworks/AdSimulation.h"

#include <cmath>

#include "runtime/MainThreadQueue.h"

namespace st {

AdWorker::AdWorker(MainThreadQueue& mainThread, bool stepped)
    : main_(mainThread), stepped_(stepped), thread_([this] { Run(); }) {}

// Reports not yet handed over are dropped. Waiters in WaitIdle are released too, as stop_
// satisfies their condition.
AdWorker::~AdWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    thread_.join();
}

// Post calls this under the mutex, which also guards steppedNow_.
double AdWorker::Now() const {
    return stepped_ ? steppedNow_ : std::chrono::duration<double>(Clock::now() - start_).count();
}

void AdWorker::Post(double delaySeconds, std::function<void()> report) {
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0.0;
    {
        std::lock_guard lock(mutex_);
        // The sequence number breaks ties, so two reports due at 3.0 leave in the order they were
        // posted.
        due_.emplace(std::make_pair(Now() + delay, sequence_++), std::move(report));
    }
    wake_.notify_all();
}

void AdWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Under a stepped clock, reports due later don't count: waiting cannot bring them closer, only
    // Advance can.
    idle_.wait(lock, [this] { return stop_ || (stepped_ ? NothingDue() : due_.empty()); });
}

void AdWorker::Advance(double seconds) {
    // Written as a negated comparison so that NaN is refused too.
    if (!stepped_ || !(seconds > 0)) return;
    {
        std::lock_guard lock(mutex_);
        steppedNow_ += seconds;
    }
    wake_.notify_all();
    WaitIdle();
}

void AdWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (NothingDue()) {
            idle_.notify_all();
            // Stepped time cannot pass during a sleep, so only a notification ends the wait. In
            // real time the deadline is rounded up, or the thread could wake just before the
            // report is due and loop.
            if (due_.empty() || stepped_)
                wake_.wait(lock);
            else
                wake_.wait_until(lock, start_ + std::chrono::ceil<Clock::duration>(
                                                    std::chrono::duration<double>(due_.begin()->first.first)));
            continue;
        }
        // Posting under the lock keeps WaitIdle exact: nothing is ever between the two queues.
        auto first = due_.begin();
        lastPoster_.store(std::this_thread::get_id());
        main_.Post(std::move(first->second));
        due_.erase(first);
    }
    idle_.notify_all();
}

AdOutcomes::AdOutcomes(const AdNetworkConfig& config, std::uint64_t salt)
    : script_(config.script),
      loadFailRate_(config.loadFailRate),
      showFailRate_(config.showFailRate),
      latency_(config.latencySeconds),
      random_(config.seed ^ salt) {}

AdVerdict AdOutcomes::Decide(AdStepKind kind, std::string_view adUnitId) {
    // A script replaces both the rates and the latency, and no random number is drawn.
    if (script_) return script_(AdStep{kind, std::string(adUnitId)});
    const double latency = latency_ * (0.2 + 0.8 * random_.Value());
    switch (kind) {
        case AdStepKind::Initialize: return AdVerdict::Succeed(latency);
        case AdStepKind::Load:
            if (random_.Value() < loadFailRate_) return AdVerdict::Fail("No fill", latency);
            return AdVerdict::Succeed(latency);
        case AdStepKind::Show:
            if (random_.Value() < showFailRate_)
                return AdVerdict::Fail("The video player could not play the ad", latency);
            return AdVerdict::Succeed(latency);
    }
    return AdVerdict::Succeed(latency);
}

}  // namespace st
