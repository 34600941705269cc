#pragma once
// Running a callback that a caller of the ad service handed over: whatever it throws is
// written to the debug log, and the manager goes on.
#include <exception>
#include <functional>
#include <string>

#include "runtime/Debug.h"

namespace st {

inline void RunAdCallback(const std::function<void()>& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Debug::Log(std::string("Exception in an ad callback: ") + e.what());
    } catch (...) {
        Debug::Log("Exception in an ad callback");
    }
}

}  // namespace st
