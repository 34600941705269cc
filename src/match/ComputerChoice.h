#pragma once
// How the computer picks and pushes a stick of the classic tower: never one of the first or last
// three entries of the tower's list, nor every third entry, nor one that is gone; pushed straight
// out from the world's vertical axis, turned with the view.
#include <cstdint>
#include <optional>
#include <span>

#include "runtime/Math.h"
#include "runtime/Random.h"

namespace st {

struct ComputerChoice {
    static constexpr float kThinkSeconds = 0.8f;
    static constexpr int kPushSteps = 12;
    static constexpr float kPushStep = 0.2f;  // world units a step
    static constexpr float kStepSeconds = 0.05f;

    /// A random index in [3, n - 3), not a multiple of 3, whose entry still holds a stick
    /// (`standing[i]` nonzero), drawn again until one qualifies; -1 when none can.
    static int PickStick(std::span<const std::uint8_t> standing, Random& random);
    /// The way a stick at `stickWorld` is pushed: from the world's vertical axis through the
    /// stick, level, of length 1 (or zero on the axis), turned by the view's yaw when there is a view.
    static Vec3 PushDirection(Vec3 stickWorld, std::optional<float> viewYawDegrees);
};

}  // namespace st
