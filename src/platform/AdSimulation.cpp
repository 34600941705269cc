/*
 * Delivers delayed ad reports and decides how simulated ad steps turn out. AdWorker keeps reports
 * sorted by due time, and its thread moves each one that falls due to the main-thread queue.
 * AdOutcomes is separate: it gives a verdict with a latency, from a script or from seeded random
 * draws.
 */
#include "platform/AdSimulation.h"

#include <cmath>

#include "platform/MainThreadQueue.h"

namespace st {

AdWorker::AdWorker(MainThreadQueue& mainThread) : main_(mainThread), thread_([this] { Run(); }) {}

// Reports not yet due are dropped: Run leaves its loop as soon as it sees stop_.
AdWorker::~AdWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AdWorker::Post(double delaySeconds, std::function<void()> report) {
    // NaN, infinite and negative delays count as zero, so the report is due at once.
    const auto delay = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0.0));
    {
        std::lock_guard lock(mutex_);
        // The sequence number keeps reports with the same due time in posting order.
        due_.emplace(std::make_pair(Clock::now() + delay, sequence_++), std::move(report));
    }
    wake_.notify_all();
}

void AdWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    // An empty due_ means that the reports were handed to main_, not that they have run.
    idle_.wait(lock, [this] { return due_.empty() || stop_; });
}

void AdWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (due_.empty()) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        auto first = due_.begin();
        if (first->first.first > Clock::now()) {
            // An earlier report may arrive meanwhile, so every wake starts over from the first
            // entry.
            wake_.wait_until(lock, first->first.first);
            continue;
        }
        // Posting under the lock keeps WaitIdle exact: nothing is ever between the two queues.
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
    if (script_) return script_(AdStep{kind, std::string(adUnitId)});
    // With latency_ 2 and a draw of 0.5 this gives 2 * (0.2 + 0.4) = 1.2 s. It is drawn before the
    // failure draw, so reordering them changes what a seed produces.
    const double latency = latency_ * (0.2 + 0.8 * random_.Value());
    switch (kind) {
        case AdStepKind::Initialize: return AdVerdict::Succeed(latency);
        case AdStepKind::Load:
            if (random_.Value() < loadFailRate_) return AdVerdict::Fail("No fill", latency);
            return AdVerdict::Succeed(latency);
        case AdStepKind::Show:
            if (random_.Value() < showFailRate_) return AdVerdict::Fail("The video player could not play the ad", latency);
            return AdVerdict::Succeed(latency);
    }
    return AdVerdict::Succeed(latency);
}

}  // namespace st
