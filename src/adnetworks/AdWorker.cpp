#include "adnetworks/AdWorker.h"

#include <algorithm>
#include <cmath>

#include "runtime/MainThreadQueue.h"
#include "runtime/Threads.h"

namespace st {

AdWorker::AdWorker(MainThreadQueue& mainThread, bool stepped) : main_(mainThread), stepped_(stepped) {
    if (ST_THREADS) thread_ = std::thread([this] { Run(); });
}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AdWorker::PostDue(bool all) {
    // Without a thread the main thread posts, at the moments the thread would have been asked.
    while (!due_.empty() && (all || !NothingDue())) {
        auto first = due_.begin();
        lastPoster_.store(std::this_thread::get_id());
        main_.Post(std::move(first->second));
        due_.erase(first);
    }
}

bool AdWorker::NothingDue() const {
    if (due_.empty()) return true;
    const auto& [time, sequence] = due_.begin()->first;
    // Stepped, whatever came in since the main thread last asked waits for its next call, even
    // when due at once: that keeps what a drain finds independent of the thread's timing.
    return stepped_ ? time > steppedNow_ || sequence >= released_ : time > RealNow();
}

void AdWorker::Post(double delaySeconds, std::function<void()> report) {
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0.0;
    {
        std::lock_guard lock(mutex_);
        due_.emplace(Key{(stepped_ ? steppedNow_ : RealNow()) + delay, sequence_++}, std::move(report));
    }
    if (!stepped_) wake_.notify_all();  // stepped: nothing is posted before the next Advance anyway
}

void AdWorker::DeliverDue(std::unique_lock<std::mutex>& lock) {
    released_ = sequence_;
    if (!ST_THREADS) return PostDue(false);
    if (NothingDue()) return;
    wake_.notify_all();
    idle_.wait(lock, [this] { return stop_ || NothingDue(); });
}

void AdWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    if (stepped_)
        DeliverDue(lock);
    else if (!ST_THREADS)
        PostDue(true);
    else
        idle_.wait(lock, [this] { return stop_ || due_.empty(); });
}

void AdWorker::Advance(double seconds) {
    if (!stepped_ && !ST_THREADS) {
        std::lock_guard lock(mutex_);
        return PostDue(false);
    }
    if (!stepped_) return;
    std::unique_lock lock(mutex_);
    if (seconds > 0) steppedNow_ += seconds;
    DeliverDue(lock);
}

void AdWorker::AdvanceUntilIdle() {
    if (!stepped_) return WaitIdle();
    std::unique_lock lock(mutex_);
    if (!due_.empty()) steppedNow_ = std::max(steppedNow_, due_.rbegin()->first.first);
    DeliverDue(lock);
}

void AdWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (NothingDue()) {
            idle_.notify_all();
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

}  // namespace st
