#pragma once
// The device's vibration as the platform offers it: in a phone's browser, navigator.vibrate; none on
// the desktop, nor in a browser without a touch screen (a desktop browser accepts the call and does
// nothing).
#include <memory>

#include "runtime/FrameSystems.h"

namespace st {

/// nullptr where there is nothing to vibrate.
std::unique_ptr<VibrationSystem> OpenVibration();

}  // namespace st
