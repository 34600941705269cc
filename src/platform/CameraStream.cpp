#include "platform/CameraStream.h"

#include <utility>

namespace st {

CameraStream::CameraStream(Grab grab) : grab_(std::move(grab)), worker_([this] { Run(); }) {}

CameraStream::~CameraStream() {
    stop_ = true;
    worker_.join();
}

void CameraStream::Run() {
    CameraFrame scratch;
    while (!stop_) {
        const Grabbed got = grab_(scratch);
        if (got == Grabbed::Ended) {
            ended_ = true;
            return;
        }
        if (got != Grabbed::Picture) continue;
        // Swapped, not copied: the worker fills the buffer that the last picture taken left.
        std::lock_guard lock(mutex_);
        std::swap(scratch, newest_);
        fresh_ = true;
    }
}

bool CameraStream::Take(CameraFrame& frame) {
    std::lock_guard lock(mutex_);
    if (!fresh_) return false;
    std::swap(frame, newest_);
    fresh_ = false;
    return true;
}

}  // namespace st
