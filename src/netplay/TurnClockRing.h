#pragma once
// The turn clock as a ring that empties as the turn's time runs out, the seconds left inside it,
// in a warning colour for the last few seconds.
#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Ref.h"
#include "ui/UiElements.h"

namespace st {

class TurnClockRing : public ComponentT<TurnClockRing> {
public:
    static constexpr float kWarnSeconds = 5;

    // Set in the scene.
    Ref<Image> Ring;
    Ref<Text> Seconds;
    Color calm{1, 1, 1, 1};
    Color warn{1, 0, 0, 1};

    /// `left` of `total` seconds; a total of 0 (not known yet) shows a full ring and no number.
    void Show(float left, float total);
    /// What the ring's fill is for `left` of `total`: 0 to 1.
    static float Fill(float left, float total);
};

}  // namespace st
