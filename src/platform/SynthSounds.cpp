#include "platform/SynthSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace st {

namespace {

// A small deterministic generator: the same seed gives the same knock on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    float Next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

struct Mode {
    float ratio;      // of the fundamental
    float amplitude;  // at the strike
    float decay;      // seconds to fall by 1/e
};

void Normalise(std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : s) v /= peak;
}

// Raised-cosine ramps at both ends, so a sound neither starts nor stops with a click.
void Ramp(std::vector<float>& s, int sampleRate, float inSeconds, float outSeconds) {
    const auto in = std::min(s.size(), static_cast<std::size_t>(inSeconds * static_cast<float>(sampleRate)));
    const auto out = std::min(s.size(), static_cast<std::size_t>(outSeconds * static_cast<float>(sampleRate)));
    for (std::size_t i = 0; i < in; ++i)
        s[i] *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(in));
    for (std::size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *=
            0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(out));
}

std::vector<float> Modal(int sampleRate, float seconds, float fundamental, const std::vector<Mode>& modes) {
    const auto n = static_cast<std::size_t>(seconds * static_cast<float>(sampleRate));
    std::vector<float> s(n, 0.0f);
    const float dt = 1.0f / static_cast<float>(sampleRate);
    for (const Mode& m : modes) {
        const float w = 2 * std::numbers::pi_v<float> * fundamental * m.ratio;
        if (fundamental * m.ratio >= 0.45f * static_cast<float>(sampleRate)) continue;  // would alias
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) * dt;
            s[i] += m.amplitude * std::exp(-t / m.decay) * std::sin(w * t);
        }
    }
    return s;
}

}  // namespace

std::vector<float> SynthKnock(int sampleRate, float pitch, std::uint32_t seed) {
    Noise noise(seed);
    auto jitter = [&noise](float spread) { return 1.0f + spread * noise.Next(); };
    // A free wooden bar's first modes, with a low thump of the table under them. Higher modes
    // die faster, which is what makes it wood rather than metal.
    const std::vector<Mode> modes = {
        {0.42f * jitter(0.03f), 0.35f, 0.015f},
        {1.00f, 1.00f, 0.028f * jitter(0.1f)},
        {2.76f * jitter(0.02f), 0.45f, 0.016f},
        {5.40f * jitter(0.02f), 0.20f, 0.008f},
    };
    std::vector<float> s = Modal(sampleRate, 0.16f, 720.0f * pitch, modes);
    // The strike itself: a few milliseconds of noise, high-passed so it ticks rather than hisses.
    float previous = 0, lowPassed = 0;
    const float tickDecay = 0.003f * static_cast<float>(sampleRate);
    for (std::size_t i = 0; i < s.size() && static_cast<float>(i) < 8 * tickDecay; ++i) {
        const float white = noise.Next();
        lowPassed += 0.35f * (white - lowPassed);
        const float band = lowPassed - previous;
        previous = lowPassed;
        s[i] += 0.9f * band * std::exp(-static_cast<float>(i) / tickDecay);
    }
    Ramp(s, sampleRate, 0.0005f, 0.02f);
    Normalise(s);
    return s;
}

std::vector<float> SynthClick(int sampleRate) {
    std::vector<float> s = Modal(sampleRate, 0.035f, 1000.0f, {{1.0f, 0.6f, 0.006f}, {1.9f, 0.4f, 0.003f}});
    Ramp(s, sampleRate, 0.001f, 0.01f);
    Normalise(s);
    return s;
}

std::vector<float> SynthChime(int sampleRate, int semitones) {
    // A tuned bar: the fundamental rings, its overtone at four times dies in a blink and gives the strike.
    const float pitch = 660.0f * std::exp2(static_cast<float>(semitones) / 12.0f);
    std::vector<float> s =
        Modal(sampleRate, 0.6f, pitch, {{1.0f, 1.0f, 0.22f}, {2.0f, 0.25f, 0.08f}, {4.0f, 0.3f, 0.02f}});
    Ramp(s, sampleRate, 0.002f, 0.05f);
    Normalise(s);
    return s;
}

int ChimeSemitones(int step) {
    static constexpr int kScale[kChimeSteps] = {0, 2, 4, 7, 9, 12, 14, 16};
    return kScale[std::clamp(step, 0, kChimeSteps - 1)];
}

std::vector<float> SynthFanfare(int sampleRate) {
    constexpr int kNotes[] = {0, 4, 7, 12};
    constexpr float kGap = 0.09f;  // seconds between notes
    const auto gap = static_cast<std::size_t>(kGap * static_cast<float>(sampleRate));
    std::vector<float> s;
    for (std::size_t i = 0; i < std::size(kNotes); ++i) {
        const std::vector<float> note = SynthChime(sampleRate, kNotes[i] + 7);
        const std::size_t at = i * gap;
        if (s.size() < at + note.size()) s.resize(at + note.size(), 0.0f);
        const float loudness = i + 1 == std::size(kNotes) ? 1.0f : 0.7f;
        for (std::size_t k = 0; k < note.size(); ++k) s[at + k] += loudness * note[k];
    }
    Normalise(s);
    return s;
}

float KnockGain(float impactSpeed) {
    if (!(impactSpeed > kKnockMinSpeed)) return 0;
    constexpr float kFullSpeed = 6.0f;
    const float t = std::min(1.0f, (impactSpeed - kKnockMinSpeed) / (kFullSpeed - kKnockMinSpeed));
    // Loudness is heard roughly as a power of amplitude: soft taps stay audible.
    return 0.08f + 0.92f * std::pow(t, 0.6f);
}

}  // namespace st
