#pragma once
// The peer's held stick as this screen draws it: samples of its place, each stamped with the
// peer's microseconds since it took the stick, arrive 20 to 30 a second (more often only when let
// go) and unevenly; this plays them back on the peer's own timeline, in straight lines between
// samples, starting once a short delay's worth has come in, so the stick is held on exactly the
// frames the peer held it. Past the newest sample the stick is let go; a later one takes it up
// again. It never plays faster than the peer did, so a late stretch stays late.
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Math.h"

namespace st {

class MovePlayback {
public:
    /// How much of the peer's timeline is held before playback starts, to ride out uneven arrival.
    static constexpr float kDelaySeconds = 0.1f;

    /// A new take: the samples before it are forgotten.
    void Begin();
    /// A sample; one older than or as old as the newest is a repeat and is dropped (false).
    bool Push(std::uint32_t micros, Vec3 point);
    /// No more samples come for this take (let go, or the turn is over): play on to the last.
    void Finish() { finished_ = true; }
    /// Advances playback by `dt` seconds: where the peer holds the stick now, or none before the
    /// first sample and after the newest.
    std::optional<Vec3> Advance(float dt);
    /// Samples taken since Begin, repeats not counted.
    int Samples() const { return samples_; }

private:
    struct Sample {
        double t;
        Vec3 point;
    };
    std::vector<Sample> buffer_;
    double playhead_ = -1;  // seconds on the peer's timeline; below 0 until the first sample
    int samples_ = 0;
    bool finished_ = false;
};

}  // namespace st
