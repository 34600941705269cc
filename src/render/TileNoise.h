#pragma once
// Smooth value noise that repeats: with power-of-two periods the pattern tiles seamlessly, which
// a texture drawn with Repeat needs. Values in [0, 1]; deterministic for a given seed.
#include <cstdint>

namespace st {

struct TileNoise {
    std::uint32_t seed = 1;

    /// One octave at lattice coordinates (x, y), repeating every px along x and py along y
    /// (powers of two).
    float At(float x, float y, int px, int py) const;
    /// `octaves` octaves, each at twice the frequency (and period) and half the weight.
    float Fbm(float x, float y, int px, int py, int octaves) const;
};

}  // namespace st
