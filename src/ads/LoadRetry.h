#pragma once
// Retries a failed ad load after a wait that doubles from 2 s up to 60 s, measured on the owner's
// game clock; a load that succeeds starts the waits over. The retry is a routine of the owner, so
// it ends with it: a destroyed manager never loads again.
#include <functional>

namespace st {

class Component;

class LoadRetry {
public:
    static constexpr float kFirstWaitSeconds = 2.0f;
    static constexpr float kLongestWaitSeconds = 60.0f;

    /// A load has failed: `load` runs on the main thread once the wait is over. A failure
    /// reported while a retry already waits changes nothing.
    void Failed(Component& owner, std::function<void()> load);
    /// A load has succeeded: the next failure waits the first wait again.
    void Loaded() { wait_ = kFirstWaitSeconds; }
    /// The wait that the next failure gets.
    float NextWaitSeconds() const { return wait_; }

private:
    float wait_ = kFirstWaitSeconds;
    double due_ = -1.0;  // game time at which the waiting retry runs
};

}  // namespace st
