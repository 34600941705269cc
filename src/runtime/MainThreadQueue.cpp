/*
 * Collects work under a mutex and runs it in batches; an exception from one item does not stop the
 * next.
 */
#include "runtime/MainThreadQueue.h"

#include <exception>
#include <string>

#include "runtime/Debug.h"

namespace st {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

int MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so the work runs unlocked: an item may call Post, and its new work waits for
        // the next Drain.
        batch.swap(pending_);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Debug::Log(std::string("Exception in main-thread work: ") + e.what());
        } catch (...) {
            Debug::Log("Exception in main-thread work");
        }
    }
    return static_cast<int>(batch.size());
}

}  // namespace st
