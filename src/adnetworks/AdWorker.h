#pragma once
// The thread of a simulated network: it posts each report to the main-thread queue once its
// delay is over, and reports due at the same moment keep the order they were handed in. Its
// time is real time, or, when stepped (headless runs and tests), only what Advance() adds; then
// a report is posted only when the main thread asks (Advance, WaitIdle, AdvanceUntilIdle), so
// what the queue holds at any moment follows from the main thread's calls alone. The queue
// must outlive the worker. Where there are no threads, Advance posts what real time has made
// due, and WaitIdle posts everything at once, in order.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace st {

class MainThreadQueue;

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
    /// When none is, the thread is neither woken nor waited for.
    void Advance(double seconds);
    /// Stepped: moves time on to the last report handed in, then as WaitIdle; real time: WaitIdle.
    void AdvanceUntilIdle();
    std::thread::id ThreadId() const { return thread_.get_id(); }
    /// The thread that posted the latest report (always the worker; tests check it).
    std::thread::id LastPosterThread() const { return lastPoster_.load(); }

private:
    using Clock = std::chrono::steady_clock;
    using Key = std::pair<double, std::uint64_t>;  // due time, then the order handed in

    void Run();
    /// Under the lock, on the calling thread: posts the reports due now, or all of them.
    void PostDue(bool all);
    /// Under the lock. Whether the first report may not be posted yet.
    bool NothingDue() const;
    /// Stepped, under the lock: releases what was handed in so far and waits until what is
    /// due of it has been posted.
    void DeliverDue(std::unique_lock<std::mutex>& lock);
    double RealNow() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    MainThreadQueue& main_;
    const bool stepped_;
    const Clock::time_point start_ = Clock::now();
    double steppedNow_ = 0;
    std::uint64_t released_ = 0;  // stepped: reports handed in before this number may be posted
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<Key, std::function<void()>> due_;
    std::uint64_t sequence_ = 0;
    bool stop_ = false;
    std::atomic<std::thread::id> lastPoster_{};
    std::thread thread_;  // last: starts once the members above exist; none without threads
};

}  // namespace st
