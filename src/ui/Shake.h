#pragma once
// Shakes its rect sideways for a moment and puts it back: a control that cannot do what was
// asked says no with it. Hidden mid-shake, the rect is back in its place at once.
#include "runtime/Component.h"

namespace st {

class Shake : public ComponentT<Shake> {
public:
    static constexpr float kSeconds = 0.4f;
    static constexpr float kReach = 12;  // reference pixels, at the start; it dies away
    static constexpr int kSwings = 4;

    /// Starts again from the rect's resting place if it is shaking already.
    void Play();
    bool Playing() const { return elapsed_ >= 0; }
    /// The sideways offset `elapsed` seconds into a shake; 0 outside it.
    static float OffsetAt(float elapsed);

    void Update() override;
    void OnDisable() override { Settle(); }

private:
    void Settle();

    float elapsed_ = -1;  // negative: at rest
    float restX_ = 0;
};

}  // namespace st
