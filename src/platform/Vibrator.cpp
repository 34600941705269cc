// The desktop has no vibration motor to drive.
#include "platform/Vibrator.h"

namespace st {

std::unique_ptr<VibrationSystem> OpenVibration() { return nullptr; }

}  // namespace st
