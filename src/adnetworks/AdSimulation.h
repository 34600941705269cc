#pragma once
// Machinery shared by the simulated ad networks: the worker thread that times every report
// and hands it to the main thread, the guard that drops reports to a destroyed addressee, and
// the dice (or script) that decide outcomes and latencies.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "adnetworks/AdNetworkConfig.h"
#include "runtime/Lifetime.h"
#include "runtime/Object.h"
#include "runtime/Random.h"

namespace st {

class MainThreadQueue;

/// Whom a report is for: anyone, or a scene object or component, after whose destruction
/// the report is dropped.
class Recipient {
public:
    Recipient() = default;
    explicit Recipient(LifeToken life) : life_(std::move(life)), guarded_(true) {}
    explicit Recipient(const std::optional<LifeToken>& life) : guarded_(life.has_value()) {
        if (life) life_ = *life;
    }
    /// Guarded by `p`'s lifetime when `p` is a scene object or component; anyone otherwise.
    template <class T>
    static Recipient Of(const T* p) {
        if (const auto* o = dynamic_cast<const Object*>(p)) return Recipient(o->Lifetime());
        return {};
    }
    bool Gone() const { return guarded_ && life_.expired(); }

private:
    LifeToken life_;
    bool guarded_ = false;
};

/// A thread that posts each report to the main-thread queue once its delay is over; reports
/// due at the same moment keep the order they were handed in. Its time is real time, or, when
/// stepped, only what Advance() adds (headless runs, so that they repeat exactly). The queue
/// must outlive it.
class AdWorker {
public:
    AdWorker(MainThreadQueue& mainThread, bool stepped);
    /// Stops and joins the thread; reports not yet posted are dropped.
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    void Post(double delaySeconds, std::function<void()> report);
    /// Blocks until every report handed in so far has been posted, waiting their delays out;
    /// when stepped, until every report due by now has.
    void WaitIdle();
    /// Stepped time only: moves it on, then blocks until every report now due has been posted.
    void Advance(double seconds);
    std::thread::id ThreadId() const { return thread_.get_id(); }
    /// The thread that posted the latest report (always the worker; tests check it).
    std::thread::id LastPosterThread() const { return lastPoster_.load(); }

private:
    using Clock = std::chrono::steady_clock;
    void Run();
    double Now() const;  // seconds since the start; under the lock
    bool NothingDue() const { return due_.empty() || due_.begin()->first.first > Now(); }

    MainThreadQueue& main_;
    const bool stepped_;
    const Clock::time_point start_ = Clock::now();
    double steppedNow_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> due_;
    std::uint64_t sequence_ = 0;
    bool stop_ = false;
    std::atomic<std::thread::id> lastPoster_{};
    std::thread thread_;  // last: starts once the members above exist
};

/// Decides steps from the config: by its script, or at random at its rates with a latency
/// between a fifth of the configured one and all of it. Main thread only.
class AdOutcomes {
public:
    AdOutcomes(const AdNetworkConfig& config, std::uint64_t salt);
    AdVerdict Decide(AdStepKind kind, std::string_view adUnitId);

private:
    AdScript script_;
    double loadFailRate_;
    double showFailRate_;
    double latency_;
    Random random_;
};

}  // namespace st
