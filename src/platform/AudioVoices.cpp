// What the desktop's and the browser's AudioDevice share: the sounds, their choice and the mixer.
#include <algorithm>

#include "platform/AudioDevice.h"
#include "platform/Mixer.h"
#include "platform/SynthSounds.h"

namespace st {

namespace {
constexpr int kKnockVariants = 8;
}  // namespace

void AudioDevice::Prepare(int sampleRate) {
    sampleRate_ = sampleRate;
    for (int i = 0; i < kKnockVariants; ++i) {
        // Sticks sound a little apart: spread the pitch over a fifth or so.
        const float pitch = 0.8f + 0.45f * static_cast<float>(i) / static_cast<float>(kKnockVariants - 1);
        knocks_.push_back(SynthKnock(sampleRate, pitch, static_cast<std::uint32_t>(i + 1)));
    }
    click_ = SynthClick(sampleRate);
    for (int step = 0; step < kChimeSteps; ++step) chimes_.push_back(SynthChime(sampleRate, ChimeSemitones(step)));
    fanfare_ = SynthFanfare(sampleRate);
    mixer_ = std::make_unique<Mixer>(sampleRate);
}

const std::vector<float>& AudioDevice::PickKnock() {
    pick_ = pick_ * 1664525u + 1013904223u;
    return knocks_[(pick_ >> 16) % knocks_.size()];
}

const std::vector<float>& AudioDevice::ChimeFor(int step) const {
    return chimes_[static_cast<std::size_t>(std::clamp(step, 0, kChimeSteps - 1))];
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* audio = static_cast<AudioDevice*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float));
    audio->mixer_->Render(reinterpret_cast<float*>(stream), frames);
    audio->mixed_ += frames;
}

}  // namespace st
