/*
 * Play admits a voice against the loudness still ringing; Render sums the voices, drops finished
 * ones, limits the mix and advances the clock. The clock counts rendered samples, so loudness
 * falls with output produced, not with wall time. A replaced voice stays in the list, counted as
 * silent, until its fade is through.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

namespace st {

Mixer::Mixer(int sampleRate, MixerLimits limits)
    : sampleRate_(std::max(1, sampleRate)),
      limits_(limits),
      fadeSamples_(std::max(1, sampleRate_ / 500)),                                 // 2 ms
      release_(1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(sampleRate_))))  // 80 ms
{}

float Mixer::Loudness(const Voice& v) const {
    if (v.fadeLeft >= 0) return 0;
    const float age = static_cast<float>(clock_ - v.started) / static_cast<float>(sampleRate_);
    // With the default ring time, a voice of gain 1 counts as about 0.37 after 0.05 seconds.
    return v.gain * std::exp(-age / limits_.ringSeconds);
}

float Mixer::Play(std::span<const float> sample, float gain) {
    // Written as a negation so that a NaN gain is dropped too.
    if (sample.empty() || !(gain > 0)) return 0;
    // Sounds started before the next buffer all have age 0: one frame's knocks share the room.
    float sounding = 0;
    for (const Voice& v : voices_) sounding += Loudness(v);
    // With 0.7 still sounding and a budget of 1, a request for 1 gets 0.3.
    gain = std::min(gain, limits_.budget - sounding);
    constexpr float kInaudible = 0.01f;
    if (gain < kInaudible) return 0;

    const auto playing = std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fadeLeft < 0; });
    if (playing >= limits_.maxVoices) {
        auto quietest = voices_.end();
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if (it->fadeLeft < 0 && (quietest == voices_.end() || Loudness(*it) < Loudness(*quietest))) quietest = it;
        // The newcomer is compared by its gain after the budget cut, not by what was asked for.
        if (quietest == voices_.end() || Loudness(*quietest) >= gain) return 0;
        quietest->fadeLeft = fadeSamples_;
    }
    // The replaced voice is still fading, so the list can briefly hold more than maxVoices.
    voices_.push_back({sample, 0, gain, clock_, -1});
    return gain;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    const auto n = static_cast<std::size_t>(frames);
    std::fill(out, out + n, 0.0f);
    for (Voice& v : voices_) {
        for (std::size_t i = 0; i < n && v.at < v.sample.size(); ++i, ++v.at) {
            float g = v.gain * limits_.level;
            if (v.fadeLeft >= 0) {
                if (v.fadeLeft == 0) {
                    // Moving to the sample's end marks the voice as finished for the erase below.
                    v.at = v.sample.size();
                    break;
                }
                g *= static_cast<float>(v.fadeLeft--) / static_cast<float>(fadeSamples_);
            }
            out[i] += g * v.sample[v.at];
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.at >= v.sample.size(); });
    // Takes a peak down at once and lets go slowly, so nothing clips and nothing pumps.
    for (std::size_t i = 0; i < n; ++i) {
        const float a = std::fabs(out[i]);
        if (a * limiterGain_ > limits_.ceiling) limiterGain_ = limits_.ceiling / a;
        out[i] *= limiterGain_;
        limiterGain_ += (1.0f - limiterGain_) * release_;
    }
    clock_ += frames;
}

}  // namespace st
