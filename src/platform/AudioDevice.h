#pragma once
// The game's sounds on SDL2 audio: knocks, a click, chimes and a fanfare synthesised when the device
// opens, mixed on SDL's audio thread. The calls that play them are for the main thread; each takes
// the device's lock briefly. Sound choices draw from a generator of their own, never from the
// game's. In the browser build (web/AudioDevice.cpp) Web Audio pulls the mixer on the page's thread
// instead.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/FrameSystems.h"

namespace st {

class Mixer;

struct AudioOptions {
    std::string driver;  // empty: SDL's choice; "dummy" plays into nothing (tests)
};

class AudioDevice final : public SoundSystem {
public:
    /// nullptr, with the reason in one line in `why`, when there is no audio output.
    static std::unique_ptr<AudioDevice> Open(const AudioOptions& options, std::string& why);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void Knock(float impactSpeed) override;
    void Click() override;
    void Chime(int step) override;
    void Fanfare() override;

    int SampleRate() const { return sampleRate_; }
    /// Samples the device has taken from the mixer so far.
    std::int64_t SamplesMixed() const { return mixed_.load(); }
    /// Voices in the mixer now.
    int Voices() const;

private:
    AudioDevice() = default;
    /// The sounds and the mixer at the device's rate (AudioVoices.cpp, shared by both back ends).
    void Prepare(int sampleRate);
    /// The next knock to play, chosen by the device's own generator.
    const std::vector<float>& PickKnock();
    const std::vector<float>& ChimeFor(int step) const;
    /// Fills the device's buffer from the mixer.
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    int sampleRate_ = 0;
    std::vector<std::vector<float>> knocks_;
    std::vector<float> click_;
    std::vector<std::vector<float>> chimes_;  // one per step of a run
    std::vector<float> fanfare_;
    std::unique_ptr<Mixer> mixer_;
    std::uint32_t pick_ = 0x9e3779b9u;
    std::atomic<std::int64_t> mixed_{0};
};

}  // namespace st
