// The game's sounds in a browser: the same knocks, click and mixer as on the desktop, pulled by
// a Web Audio processor on the page's thread. Browsers start sound only after the player's first
// touch, click or key, so the page resumes the context then.
#include "platform/AudioDevice.h"

#include <emscripten/emscripten.h>

#include <cstdint>

#include "platform/Mixer.h"
#include "platform/SynthSounds.h"

namespace {
constexpr float kClickGain = 0.3f;
using AudioPull = void (*)(void*, std::uint8_t*, int);  // EM_JS takes a named type only
}  // namespace

// Returns the context's sample rate, or 0 without Web Audio. `pull(self, buffer, bytes)` fills a
// block of mono float samples.
// clang-format off
EM_JS(int, st_audio_open, (void* self, AudioPull pull, int id), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    let context;
    try {
        context = new Context({latencyHint: "interactive"});
    } catch (e) {
        return 0;
    }
    const frames = 1024;  // about 20 ms at 48 kHz
    const node = context.createScriptProcessor(frames, 0, 1);
    const block = _malloc(frames * 4);
    const fill = getWasmTableEntry(pull);
    node.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        fill(self, block, out.length * 4);
        out.set(HEAPF32.subarray(block >> 2, (block >> 2) + out.length));
    };
    node.connect(context.destination);
    const resume = () => { if (context.state !== "running") context.resume(); };
    for (const type of ["pointerdown", "touchend", "keydown"]) window.addEventListener(type, resume, true);
    (Module.stAudio = Module.stAudio || {})[id] = {context, node, block, resume};
    return context.sampleRate | 0;
});
// clang-format on

// clang-format off
EM_JS(void, st_audio_close, (int id), {
    const audio = Module.stAudio && Module.stAudio[id];
    if (!audio) return;
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    for (const type of ["pointerdown", "touchend", "keydown"]) window.removeEventListener(type, audio.resume, true);
    audio.context.close();
    _free(audio.block);
    delete Module.stAudio[id];
});
// clang-format on

namespace st {

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioOptions&, std::string& why) {
    static int next = 0;
    std::unique_ptr<AudioDevice> audio(new AudioDevice());
    const int id = ++next;
    const int rate = st_audio_open(audio.get(), &AudioDevice::Callback, id);
    if (rate <= 0) {
        why = "no audio (this browser has no Web Audio)";
        return nullptr;
    }
    audio->device_ = static_cast<std::uint32_t>(id);
    audio->Prepare(rate);
    return audio;
}

AudioDevice::~AudioDevice() {
    if (device_ != 0) st_audio_close(static_cast<int>(device_));
}

// One thread: the processor runs between frames, so the mixer needs no lock here.
void AudioDevice::Knock(float impactSpeed) {
    const float gain = KnockGain(impactSpeed);
    if (gain <= 0) return;
    mixer_->Play(PickKnock(), gain);
}

void AudioDevice::Click() { mixer_->Play(click_, kClickGain); }

void AudioDevice::Chime(int step) { mixer_->Play(ChimeFor(step), kChimeGain); }

void AudioDevice::Fanfare() { mixer_->Play(fanfare_, kFanfareGain); }

int AudioDevice::Voices() const { return mixer_->Voices(); }

}  // namespace st
