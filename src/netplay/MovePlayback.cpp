#include "netplay/MovePlayback.h"

#include <algorithm>

namespace st {

void MovePlayback::Begin() {
    buffer_.clear();
    playhead_ = -1;
    samples_ = 0;
    finished_ = false;
}

bool MovePlayback::Push(std::uint32_t micros, Vec3 point) {
    const double t = micros / 1e6;
    if (!buffer_.empty() && t <= buffer_.back().t) return false;
    buffer_.push_back({t, point});
    ++samples_;
    return true;
}

std::optional<Vec3> MovePlayback::Advance(float dt) {
    if (buffer_.empty()) return std::nullopt;
    const double newest = buffer_.back().t;
    if (playhead_ < 0) {
        // Playback starts once the delay's worth has come in, then runs at the peer's own pace.
        if (!finished_ && newest - buffer_.front().t < kDelaySeconds) return std::nullopt;
        playhead_ = buffer_.front().t;
    } else {
        // Never faster than the peer played: the stick must meet the tower on the same frames.
        playhead_ += dt;
    }
    // Past the newest sample the peer has let go (the next would have come within the delay),
    // or the turn is over: the stick is the physics' again until a later sample comes in.
    constexpr double kSlack = 0.002;  // seconds: stamps and frame times never add up exactly
    if (playhead_ > newest + kSlack) return std::nullopt;
    playhead_ = std::min(playhead_, newest);
    // Samples behind the playhead but the last of them are spent.
    while (buffer_.size() >= 2 && buffer_[1].t <= playhead_) buffer_.erase(buffer_.begin());
    if (buffer_.size() == 1) return buffer_.front().point;
    const Sample& a = buffer_[0];
    const Sample& b = buffer_[1];
    const float f = static_cast<float>((playhead_ - a.t) / (b.t - a.t));
    return a.point + (b.point - a.point) * std::clamp(f, 0.0f, 1.0f);
}

}  // namespace st
