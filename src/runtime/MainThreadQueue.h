#pragma once
// Work handed to the main thread by other threads (ad networks, HTTP). Drained at the start
// of each frame, in the order posted.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace st {

class MainThreadQueue {
public:
    MainThreadQueue() : mainThread_(std::this_thread::get_id()) {}
    /// Any thread.
    void Post(std::function<void()> work);
    /// Main thread: runs everything posted so far; returns how many ran. Exceptions go to the debug log.
    int Drain();
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    std::thread::id MainThreadId() const { return mainThread_; }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::thread::id mainThread_;
};

}  // namespace st
