#include "platform/AudioDevice.h"

#include <SDL2/SDL.h>

#include "platform/Mixer.h"
#include "platform/SynthSounds.h"

namespace st {

namespace {
constexpr int kKnockVariants = 8;
constexpr float kClickGain = 0.3f;
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioOptions& options, std::string& why) {
    if (!options.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, options.driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio (") + SDL_GetError() + ")";
        return nullptr;
    }
    std::unique_ptr<AudioDevice> audio(new AudioDevice());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms: a knock lands in the frame that caused it
    want.callback = &AudioDevice::Callback;
    want.userdata = audio.get();
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio->device_ == 0) {
        why = std::string("no audio device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->sampleRate_ = have.freq;
    for (int i = 0; i < kKnockVariants; ++i) {
        // Sticks sound a little apart: spread the pitch over a fifth or so.
        const float pitch = 0.8f + 0.45f * static_cast<float>(i) / static_cast<float>(kKnockVariants - 1);
        audio->knocks_.push_back(SynthKnock(have.freq, pitch, static_cast<std::uint32_t>(i + 1)));
    }
    audio->click_ = SynthClick(have.freq);
    audio->mixer_ = std::make_unique<Mixer>(have.freq);
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

AudioDevice::~AudioDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // the callback has stopped when this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* audio = static_cast<AudioDevice*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float));
    audio->mixer_->Render(reinterpret_cast<float*>(stream), frames);
    audio->mixed_ += frames;
}

void AudioDevice::Knock(float impactSpeed) {
    const float gain = KnockGain(impactSpeed);
    if (gain <= 0) return;
    pick_ = pick_ * 1664525u + 1013904223u;
    const auto& sample = knocks_[(pick_ >> 16) % knocks_.size()];
    SDL_LockAudioDevice(device_);
    mixer_->Play(sample, gain);
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Click() {
    SDL_LockAudioDevice(device_);
    mixer_->Play(click_, kClickGain);
    SDL_UnlockAudioDevice(device_);
}

int AudioDevice::Voices() const {
    SDL_LockAudioDevice(device_);
    const int n = mixer_->Voices();
    SDL_UnlockAudioDevice(device_);
    return n;
}

}  // namespace st
