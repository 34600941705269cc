#pragma once
// Mixes short mono sounds for the audio device and keeps a burst bearable: a new sound gets only
// the loudness the still-ringing ones leave (so one frame's knocks share it), a voice cap gives a
// louder newcomer the quietest voice's place, and a limiter holds the peak. Single-threaded (the
// device locks around it); samples are borrowed and must outlive the mixer.
#include <cstdint>
#include <span>
#include <vector>

namespace st {

struct MixerLimits {
    int maxVoices = 8;
    float budget = 1.0f;        // summed loudness of what sounds at once; a hard knock is 1
    float ringSeconds = 0.05f;  // how fast a sound's loudness is taken to fall, by 1/e
    float level = 0.7f;         // the output's peak for one sound at gain 1: room for a few
    float ceiling = 0.9f;       // peak of the output
};

class Mixer {
public:
    explicit Mixer(int sampleRate, MixerLimits limits = {});
    /// Starts `sample` at `gain` (1: its own level). Returns the gain it got, or 0 when dropped.
    float Play(std::span<const float> sample, float gain);
    /// Mixes the next `frames` samples into `out`, replacing what it held.
    void Render(float* out, int frames);
    /// Voices playing, those fading out after being replaced included.
    int Voices() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        std::span<const float> sample;
        std::size_t at = 0;
        float gain = 0;
        std::int64_t started = 0;  // on the mixer's clock
        int fadeLeft = -1;         // >= 0: fading out after being replaced, samples to go
    };
    float Loudness(const Voice& v) const;

    int sampleRate_;
    MixerLimits limits_;
    int fadeSamples_;
    float release_;  // the limiter's recovery per sample
    std::vector<Voice> voices_;
    std::int64_t clock_ = 0;  // samples rendered
    float limiterGain_ = 1;
};

}  // namespace st
