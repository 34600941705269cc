#pragma once
// A camera's worker: calls `grab` on a thread of its own until stopped, and keeps the newest
// picture it got for the main thread to take. The grab must come back within a short wait
// (it waits on its device with a timeout), so that a stop is seen soon.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "runtime/DeviceCameras.h"

namespace st {

class CameraStream {
public:
    enum class Grabbed { Picture, Nothing, Ended };
    /// Fills the frame and says Picture, says Nothing after a wait without one, or Ended when the
    /// device failed (which it has logged). Runs on the worker only.
    using Grab = std::function<Grabbed(CameraFrame&)>;

    /// Starts the worker.
    explicit CameraStream(Grab grab);
    /// Stops and joins the worker.
    ~CameraStream();
    CameraStream(const CameraStream&) = delete;
    CameraStream& operator=(const CameraStream&) = delete;

    /// Moves the newest picture into `frame` when one came since the last call.
    bool Take(CameraFrame& frame);
    /// True once the grab has ended the stream; pictures got before stay to be taken.
    bool Ended() const { return ended_.load(); }

private:
    void Run();

    Grab grab_;
    std::mutex mutex_;
    CameraFrame newest_;  // guarded by mutex_
    bool fresh_ = false;  // guarded by mutex_
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::thread worker_;  // last: starts once everything it uses is made
};

}  // namespace st
