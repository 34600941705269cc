#pragma once
// The game's sounds, synthesised at start rather than recorded: mono float samples, peak 1,
// starting and ending at silence. How loud a knock plays for an impact speed is decided here too.
#include <cstdint>
#include <vector>

namespace st {

/// Wood struck on wood or on the table: a few quickly damped body modes over a short noise tick.
/// `pitch` scales the body's frequencies (1 is a middling stick); `seed` varies the noise and
/// the modes a little, so no two knocks are quite alike.
std::vector<float> SynthKnock(int sampleRate, float pitch, std::uint32_t seed);

/// A soft, short tick for a UI control.
std::vector<float> SynthClick(int sampleRate);

/// A struck bar's bright note, `semitones` above the lowest chime: a good move's reward.
std::vector<float> SynthChime(int sampleRate, int semitones);
/// The chime's step `step` of a run (0 first): up a major pentatonic scale, the top held from kChimeSteps on.
int ChimeSemitones(int step);
inline constexpr int kChimeSteps = 8;
inline constexpr float kChimeGain = 0.5f;  // under a hard knock: a reward, not an alarm

/// Four chimes rising up a major chord, the last left to ring: a best score beaten.
std::vector<float> SynthFanfare(int sampleRate);
inline constexpr float kFanfareGain = 0.6f;

/// Gain of a knock for an impact speed in units per second: 0 up to kKnockMinSpeed, rising
/// to 1 at 6 (a stick dropped from about two units; one pulled off a high row lands faster).
float KnockGain(float impactSpeed);
inline constexpr float kKnockMinSpeed = 0.3f;

}  // namespace st
