/*
 * Opens an SDL output device and feeds it from a mixer that SDL's audio thread drains through the
 * callback. The play calls and the voice count reach that same mixer from the caller's thread, so
 * each holds the device lock around its mixer access.
 */
#include "platform/AudioDevice.h"

#include <SDL2/SDL.h>

#include "platform/Mixer.h"
#include "platform/SynthSounds.h"

namespace st {

namespace {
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
    // Only the rate may differ from the request; SDL converts the rest, so the callback can count
    // on mono floats.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio->device_ == 0) {
        why = std::string("no audio device (") + SDL_GetError() + ")";
        // The destructor does nothing while device_ is 0, so the subsystem is released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused, so the mixer exists before the first callback needs it. Sounds are
    // built at the obtained rate, not the requested 48000.
    audio->Prepare(have.freq);
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

AudioDevice::~AudioDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // the callback has stopped when this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Knock(float impactSpeed) {
    const float gain = KnockGain(impactSpeed);
    if (gain <= 0) return;
    // Chosen outside the lock, since the callback never touches the generator or the samples list.
    const auto& sample = PickKnock();
    SDL_LockAudioDevice(device_);
    mixer_->Play(sample, gain);
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Click() {
    SDL_LockAudioDevice(device_);
    mixer_->Play(click_, kClickGain);
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Chime(int step) {
    SDL_LockAudioDevice(device_);
    mixer_->Play(ChimeFor(step), kChimeGain);
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Fanfare() {
    SDL_LockAudioDevice(device_);
    mixer_->Play(fanfare_, kFanfareGain);
    SDL_UnlockAudioDevice(device_);
}

int AudioDevice::Voices() const {
    SDL_LockAudioDevice(device_);
    const int n = mixer_->Voices();
    SDL_UnlockAudioDevice(device_);
    return n;
}

}  // namespace st
