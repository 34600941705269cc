// Vibration in a browser: navigator.vibrate, offered where the page has a touch screen.
#include "platform/Vibrator.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, st_vibration_available, (), {
    return typeof navigator.vibrate === "function" && navigator.maxTouchPoints > 0 ? 1 : 0;
});
EM_JS(void, st_vibrate, (int milliseconds), {
    // Refused until the player has touched the page; a refusal is not worth reporting.
    try { navigator.vibrate(milliseconds); } catch (e) {}
});
// clang-format on

namespace st {

namespace {
class PageVibration final : public VibrationSystem {
public:
    void Vibrate(int milliseconds) override { st_vibrate(milliseconds); }
};
}  // namespace

std::unique_ptr<VibrationSystem> OpenVibration() {
    if (!st_vibration_available()) return nullptr;
    return std::make_unique<PageVibration>();
}

}  // namespace st
