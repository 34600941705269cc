/*
 * Moves a rect's anchored x along a fading sine wave, timed in unscaled seconds.
 */
#include "ui/Shake.h"

#include <cmath>
#include <numbers>

#include "runtime/GameObject.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"

namespace st {

float Shake::OffsetAt(float elapsed) {
    if (elapsed < 0 || elapsed >= kSeconds) return 0;
    const float t = elapsed / kSeconds;
    // At 0.025 s, t is 1/16 and the sine is at its first peak, giving 12 * 15/16 = 11.25.
    return kReach * (1 - t) * std::sin(2 * std::numbers::pi_v<float> * kSwings * t);
}

void Shake::Play() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    // Mid-shake the x includes an offset, so saving it then would shift the resting place.
    if (!Playing()) restX_ = rt->anchoredPosition.x;
    elapsed_ = 0;
}

void Shake::Update() {
    if (!Playing()) return;
    elapsed_ += world().UnscaledDeltaTime();
    if (elapsed_ >= kSeconds) return Settle();
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->anchoredPosition.x = restX_ + OffsetAt(elapsed_);
}

void Shake::Settle() {
    if (!Playing()) return;
    elapsed_ = -1;
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->anchoredPosition.x = restX_;
}

}  // namespace st
