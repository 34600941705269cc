// The synthesised sounds and the mixer that keeps a collapse bearable; the SDL device on its
// "dummy" driver, which plays into nothing but runs the real callback thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Mixer.h"
#include "platform/SynthSounds.h"

namespace st::test {
namespace {

constexpr int kRate = 48000;

// A NaN sample loses the comparison inside std::max and is skipped, so finiteness needs its own
// check. An empty vector gives 0.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// Sums in double to keep precision over thousands of small squares, and returns 0 for an empty
// vector instead of dividing by zero.
float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Zero counts as positive. A steady 440 Hz tone changes sign about 880 times a second, so for
// sounds of like length more crossings mean a higher pitch.
int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// Moves the mixer's time on as well as returning samples: voices progress by this many frames on
// each call.
std::vector<float> Render(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    mixer.Render(out.data(), frames);
    return out;
}

struct SoundCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    std::vector<float> (*make)(int rate);
    float minSeconds, maxSeconds;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundShapeTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundShapeTest, IsShortAudibleAndBoundedAndStartsAndEndsInSilence) {
    const SoundCase& c = GetParam();
    // Length is measured in seconds, so a sound with a fixed sample count could drift out of its
    // range at one of the two rates.
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const std::vector<float> s = c.make(rate);
        const float seconds = static_cast<float>(s.size()) / static_cast<float>(rate);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        ASSERT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_LE(Peak(s), 1.0f);
        // Together with the line above this pins the peak between 0.99 and 1, so gains mean the
        // same for every sound in the table.
        EXPECT_GT(Peak(s), 0.99f);
        EXPECT_GT(Rms(s), 0.05f) << "not a click of nothing";
        EXPECT_LT(std::fabs(s.front()), 0.05f) << "no step at the start";
        EXPECT_LT(std::fabs(s.back()), 1e-3f) << "no step at the end";
    }
}

// Covers both ends of the pitch ranges used here; chime step 99 lies beyond the last step and is
// held at the top note.
INSTANTIATE_TEST_SUITE_P(
    Sounds, SoundShapeTest,
    ::testing::Values(SoundCase{"LowKnock", [](int r) { return SynthKnock(r, 0.8f, 1); }, 0.1f, 0.3f},
                      SoundCase{"HighKnock", [](int r) { return SynthKnock(r, 1.25f, 2); }, 0.1f, 0.3f},
                      SoundCase{"Click", [](int r) { return SynthClick(r); }, 0.01f, 0.06f},
                      SoundCase{"LowChime", [](int r) { return SynthChime(r, ChimeSemitones(0)); }, 0.3f, 0.8f},
                      SoundCase{"HighChime", [](int r) { return SynthChime(r, ChimeSemitones(99)); }, 0.3f, 0.8f},
                      SoundCase{"Fanfare", [](int r) { return SynthFanfare(r); }, 0.6f, 1.2f}));

TEST(SoundTest, KnocksDifferInPitchAndSeed) {
    const auto low = SynthKnock(kRate, 0.8f, 1);
    const auto high = SynthKnock(kRate, 1.25f, 1);
    // The pitch factors differ by 1.25 / 0.8, about 1.56, so asking for 1.2 leaves room for noise
    // in the crossing count.
    EXPECT_GT(ZeroCrossings(high), ZeroCrossings(low) * 1.2);
    EXPECT_NE(SynthKnock(kRate, 1.0f, 1), SynthKnock(kRate, 1.0f, 2));
    EXPECT_EQ(SynthKnock(kRate, 1.0f, 3), SynthKnock(kRate, 1.0f, 3)) << "the same on every start";
}

TEST(SoundTest, ChimesRiseWithTheRunUpToTheTopNote) {
    int last = 0;
    for (int step = 0; step < kChimeSteps; ++step) {
        const int crossings = ZeroCrossings(SynthChime(kRate, ChimeSemitones(step)));
        // An equal-tempered semitone is a ratio of about 1.059, so even the smallest musical step
        // clears 5 percent.
        EXPECT_GT(crossings, last * 1.05) << "step " << step << " sounds higher";
        last = crossings;
    }
    EXPECT_EQ(ChimeSemitones(kChimeSteps + 3), ChimeSemitones(kChimeSteps - 1)) << "a longer run holds the top";
    EXPECT_EQ(ChimeSemitones(-1), ChimeSemitones(0));
}

TEST(SoundTest, KnockGainGrowsWithSpeedFromSilenceToFull) {
    EXPECT_EQ(KnockGain(0), 0);
    // The minimum speed itself is still silent; sound begins only above it.
    EXPECT_EQ(KnockGain(kKnockMinSpeed), 0);
    EXPECT_EQ(KnockGain(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_GT(KnockGain(kKnockMinSpeed * 1.5f), 0);
    float last = 0;
    // Grows by a factor, so the samples lie closest together at low speeds. The loop needs a
    // minimum speed above zero to end.
    for (float v = kKnockMinSpeed; v < 20; v *= 1.1f) {
        // Equality is allowed because the gain stays at 1 once it is full.
        EXPECT_GE(KnockGain(v), last) << v;
        last = KnockGain(v);
    }
    EXPECT_GT(KnockGain(3), 2 * KnockGain(0.5f));
    EXPECT_EQ(KnockGain(100), 1.0f);
    EXPECT_EQ(KnockGain(std::numeric_limits<float>::infinity()), 1.0f);
}

TEST(MixerTest, AHarderKnockPlaysLouder) {
    const auto knock = SynthKnock(kRate, 1.0f, 1);
    float last = 0;
    for (float speed : {0.5f, 1.5f, 4.0f}) {
        // A new mixer for each speed, so an earlier knock neither adds to the sum nor uses up
        // budget.
        Mixer mixer(kRate);
        ASSERT_GT(mixer.Play(knock, KnockGain(speed)), 0);
        const float rms = Rms(Render(mixer, static_cast<int>(knock.size())));
        EXPECT_GT(rms, last * 1.2f) << speed;
        last = rms;
    }
}

/// The loudest 100 ms: about how loud a short sound is heard.
float HeardLoudness(const std::vector<float>& s, int rate) {
    // At 48000 Hz the window is 4800 samples and moves by 1200. A sound shorter than one window
    // would score 0; the shape test holds knocks to at least 0.1 seconds.
    const auto window = static_cast<std::size_t>(rate / 10);
    float loudest = 0;
    for (std::size_t at = 0; at + window <= s.size(); at += window / 4)
        loudest = std::max(loudest, Rms({s.begin() + static_cast<std::ptrdiff_t>(at),
                                         s.begin() + static_cast<std::ptrdiff_t>(at + window)}));
    return loudest;
}

// A tower coming down: dozens of knocks a frame for a second. It must be heard, sound not much
// louder than one hard knock, and never clip.
TEST(MixerTest, CollapseStaysWithinTheLimits) {
    const auto knock = SynthKnock(kRate, 1.0f, 1);
    const MixerLimits limits;
    // One frame at 60 a second is 800 samples.
    const int frameSamples = kRate / 60;

    Mixer single(kRate);
    single.Play(knock, 1.0f);
    const float oneKnock = HeardLoudness(Render(single, static_cast<int>(knock.size())), kRate);

    for (int perFrame : {1, 5, 40}) {
        SCOPED_TRACE(perFrame);
        Mixer mixer(kRate);
        std::vector<float> out;
        for (int frame = 0; frame < 60; ++frame) {
            float started = 0;
            // Gains rise from 0.3 in steps of 0.05 and reach 1 at the fifteenth knock. Five knocks
            // ask for 2.0 in total and forty for 34.75, so the budget has to cut them down.
            for (int i = 0; i < perFrame; ++i)
                started += mixer.Play(knock, std::min(1.0f, 0.3f + 0.05f * static_cast<float>(i)));
            EXPECT_LE(started, limits.budget + 1e-5f) << "frame " << frame;
            // A replaced voice fades briefly beside its successor, so the count may exceed
            // maxVoices, up to twice.
            EXPECT_LE(mixer.Voices(), 2 * limits.maxVoices) << "those fading out included";
            const auto block = Render(mixer, frameSamples);
            out.insert(out.end(), block.begin(), block.end());
        }
        EXPECT_LE(Peak(out), limits.ceiling + 1e-5f);
        const float collapse = Rms(out);
        EXPECT_GT(collapse, 0.8f * oneKnock) << "a collapse is heard";
        EXPECT_LT(collapse, 2.0f * oneKnock) << "and does not roar";
    }
}

TEST(MixerTest, BudgetComesBackAsSoundsRingOut) {
    const auto knock = SynthKnock(kRate, 1.0f, 1);
    Mixer mixer(kRate);  // budget 1
    EXPECT_FLOAT_EQ(mixer.Play(knock, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(mixer.Play(knock, 0.6f), 0.6f);
    // Granted in part: 1 - 0.3 - 0.6 leaves 0.1 of the 0.5 asked for.
    EXPECT_NEAR(mixer.Play(knock, 0.5f), 0.1f, 1e-5f) << "what is left";
    EXPECT_EQ(mixer.Play(knock, 0.5f), 0) << "spent";

    Render(mixer, kRate / 60);
    const float nextFrame = mixer.Play(knock, 1.0f);
    EXPECT_GT(nextFrame, 0.1f) << "some room a frame later";
    EXPECT_LT(nextFrame, 0.9f) << "not all of it";
    // Half a second outlasts the 0.3 seconds that the shape test allows a knock, so no voice is
    // left holding budget.
    Render(mixer, kRate / 2);
    EXPECT_FLOAT_EQ(mixer.Play(knock, 1.0f), 1.0f) << "all of it once quiet";
}

TEST(MixerTest, QuietestVoiceMakesRoomForALouderOne) {
    const auto knock = SynthKnock(kRate, 1.0f, 1);
    MixerLimits limits;
    limits.maxVoices = 2;
    // Large enough that only the voice limit can refuse a sound here.
    limits.budget = 100;
    Mixer mixer(kRate, limits);
    mixer.Play(knock, 0.3f);
    mixer.Play(knock, 0.6f);
    EXPECT_EQ(mixer.Play(knock, 0.2f), 0) << "quieter than every voice: no room";
    // Takes the place of the 0.3 voice, the quietest of the two.
    EXPECT_FLOAT_EQ(mixer.Play(knock, 0.9f), 0.9f);
    EXPECT_EQ(mixer.Voices(), 3) << "the replaced one fades out, not cut off";
    // Ten milliseconds, 480 samples, is enough for the fade to finish while both remaining knocks
    // still sound.
    Render(mixer, kRate / 100);
    EXPECT_EQ(mixer.Voices(), 2);
    Render(mixer, static_cast<int>(knock.size()));
    EXPECT_EQ(mixer.Voices(), 0);
}

TEST(AudioDeviceTest, PlaysOnTheDummyDriver) {
    std::string why;
    auto audio = AudioDevice::Open({"dummy"}, why);
    ASSERT_TRUE(audio) << why;
    EXPECT_GT(audio->SampleRate(), 0);
    // Below the minimum speed the gain is 0, so no voice may start.
    audio->Knock(kKnockMinSpeed / 2);
    EXPECT_EQ(audio->Voices(), 0) << "too soft to hear";
    audio->Knock(3);
    audio->Click();
    EXPECT_EQ(audio->Voices(), 2);

    // The device's thread mixes them out; wait for a second's worth of samples at most.
    const std::int64_t start = audio->SamplesMixed();
    // The deadline turns a stalled callback into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio->Voices() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(audio->Voices(), 0);
    // A knock lasts at least 0.1 seconds, so fewer mixed samples would mean the voices vanished
    // without being played.
    EXPECT_GE(audio->SamplesMixed() - start, static_cast<std::int64_t>(0.1 * audio->SampleRate()))
        << "played out through the callback";
}

}  // namespace
}  // namespace st::test
