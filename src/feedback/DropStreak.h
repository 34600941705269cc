#pragma once
// The run of perfect drops in the stack tower: a kept stick that stands off the one below by less
// than kPerfectTolerance (world units along its slide) is perfect and lengthens the run; any other
// drop, kept or missed, ends it. It only counts: the cut itself never depends on it.
#include <cmath>

namespace st {

class DropStreak {
public:
    static constexpr float kPerfectTolerance = 0.2f;

    static bool IsPerfect(float offset) { return std::fabs(offset) < kPerfectTolerance; }

    /// A kept drop `offset` off the stick below; returns the run it makes, 0 when not perfect.
    int Kept(float offset) {
        run_ = IsPerfect(offset) ? run_ + 1 : 0;
        return run_;
    }
    void Missed() { run_ = 0; }
    int Run() const { return run_; }

private:
    int run_ = 0;
};

}  // namespace st
